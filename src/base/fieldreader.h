#pragma once

#include "base/linefile.h"
#include "base/readresult.h"

#include <QString>

namespace gd {

// The typed fields of one of our line-by-line files (project, scene profile,
// "info2.dat"), read in order. A field that does not convert stops the
// reading at its line; values taken before it stay applied, as the formats
// require. Lines past the end read as empty, so a number field there stops.
//
//   return FieldReader::readAll(reader, [&](FieldReader& in) {
//       d.Name = in.text();
//       d.Count = in.integer(0, 100);
//   });
class FieldReader {
public:
    explicit FieldReader(LineReader& reader) : m_reader(reader) {}

    // Runs the body over the fields: success, or a failure at the line where
    // a field stopped the reading.
    template <typename Body>
    static ReadResult readAll(LineReader& reader, Body body)
    {
        FieldReader in(reader);
        try {
            body(in);
        } catch (const Stop&) {
            return ReadResult::failedAt(in.lineNumber());
        }
        return ReadResult::success();
    }

    // The next line as it is.
    QString text() { return m_reader.next(); }
    // A line whose value is not used.
    void skip() { m_reader.next(); }

    // A whole number (see parseInteger); anything else stops.
    int integer();
    // A whole number held in low..high, as a control holds what it is given.
    int integer(int low, int high);
    // A decimal number with "." (see parseDecimal) held in low..high.
    double decimal(double low, double high);
    // A decimal number as hundredths, rounded halves to even (see
    // parseHundredths), held in low..high: a slider position stored / 100.
    int hundredths(int low, int high);

    // Stops the reading at the current line: for a field whose own rule
    // refuses what text() returned.
    [[noreturn]] void stop();

    // A list's count items, each given to take. A count that runs past the
    // end of the file stops at the first missing line instead of adding empty
    // entries: a forged count must not make a reader loop or allocate
    // without bound.
    template <typename TakeItem>
    void items(int count, TakeItem take)
    {
        for (int i = 0; i < count; ++i) {
            if (m_reader.atEnd()) {
                m_reader.next();
                stop();
            }
            take(m_reader.next());
        }
    }

    // 1-based number of the line read last.
    int lineNumber() const { return m_reader.lineNumber(); }

private:
    struct Stop {};
    LineReader& m_reader;
};

} // namespace gd
