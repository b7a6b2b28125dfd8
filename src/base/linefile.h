#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace gd {

// The one writer of the program's text files: UTF-8, CRLF after every line
// (the last included), the file replaced atomically so a failed write keeps
// the previous file whole. Throws Failure when the file cannot be written.
void writeLines(const QString& path, const QStringList& lines);

// The bytes writeLines would write; shared so that formats can be checked
// without touching the disk.
QByteArray encodeLines(const QStringList& lines);

// Decodes one line's bytes: UTF-8 when they are valid UTF-8, otherwise
// Windows-1252, so files made on Windows open.
QString decodeLine(QByteArrayView bytes);

// Reads a text file line by line in order. Accepts CRLF or LF endings;
// reading past the end yields empty lines, as the file formats require.
class LineReader {
public:
    // Files above this size are not text files of ours; refuse them rather
    // than reading a hostile file into memory.
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    // Empty when the file cannot be opened or read.
    static std::optional<LineReader> open(const QString& path);
    static LineReader fromBytes(const QByteArray& content);

    // The next line without its ending; empty once past the end.
    QString next();
    bool atEnd() const { return m_pos >= m_content.size(); }
    // 1-based number of the line that next() returned last.
    int lineNumber() const { return m_lineNumber; }

private:
    explicit LineReader(QByteArray content);
    QByteArray m_content;
    qsizetype m_pos = 0;
    int m_lineNumber = 0;
};

} // namespace gd
