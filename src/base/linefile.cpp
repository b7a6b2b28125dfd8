#include "base/linefile.h"

#include "base/failure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace gd {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five undefined
// bytes map to their C1 control code points as Windows itself does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeCp1252(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b)));
    }
    return out;
}

} // namespace

QString decodeLine(QByteArrayView bytes)
{
    // A file's byte order mark is skipped by the reader; one at the start of
    // a line is text and stays, so that what was saved reads back the same.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(bytes);
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    // A first line that starts with U+FEFF would read as a byte order mark
    // and lose it: a real mark in front keeps it.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        out += "\xEF\xBB\xBF";
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    return out;
}

void writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("cannot create %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = encodeLines(lines);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

std::optional<LineReader> LineReader::open(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > MaxFileSize)
        return std::nullopt;
    QByteArray content = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || content.size() > MaxFileSize)
        return std::nullopt;
    return LineReader(std::move(content));
}

LineReader LineReader::fromBytes(const QByteArray& content)
{
    return LineReader(content);
}

LineReader::LineReader(QByteArray content) : m_content(std::move(content))
{
    if (m_content.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

QString LineReader::next()
{
    ++m_lineNumber;
    if (atEnd())
        return {};
    qsizetype end = m_content.indexOf('\n', m_pos);
    qsizetype nextPos = end < 0 ? m_content.size() : end + 1;
    if (end < 0)
        end = m_content.size();
    qsizetype lineEnd = end;
    if (lineEnd > m_pos && m_content.at(lineEnd - 1) == '\r')
        --lineEnd;
    const QString line = decodeLine(QByteArrayView(m_content).sliced(m_pos, lineEnd - m_pos));
    m_pos = nextPos;
    return line;
}

} // namespace gd
