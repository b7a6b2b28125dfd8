#pragma once

namespace gd {

// How a line-by-line read of one of our text files ended. Readers apply each
// value as it is read, so on failure the fields before failedAtLine are kept.
struct ReadResult {
    static constexpr int CouldNotOpen = 0;

    bool ok = true;
    int failedAtLine = -1; // CouldNotOpen, or the 1-based line that failed; -1 when ok

    static ReadResult success() { return {}; }
    static ReadResult notOpened() { return {false, CouldNotOpen}; }
    static ReadResult failedAt(int line) { return {false, line}; }
    bool operator==(const ReadResult&) const = default;
};

} // namespace gd
