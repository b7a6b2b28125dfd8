// The installer's first stage: the program at the start of TITLE_setup.exe
// and of the installed uninstaller. It needs nothing but the C library (zstd
// is linked in), so it starts on any desktop. It copies the part of the
// bundled runtime that the installer's pages need into a private temporary
// folder, runs the installer program from there, and removes the folder.
//
// Where the runtime comes from:
//   an installer: its payload (the index's "setup" entries, then the
//                 saver's own runtime below sys/TITLE/runtime/), each file
//                 checked against its zstd checksum;
//   the installed uninstaller (DATA/glimmerdeck/apps/TITLE/uninstall):
//                 the installed saver's DATA/glimmerdeck/screensavers/TITLE/runtime.
// The installer program finds its own file through GD_SETUP_FILE.
//
// Before it starts the installer, the loader is asked which libraries of the
// desktop are missing; they are named, and nothing is installed.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zstd.h>

namespace {

// The last 32 bytes of an installer: these 8 magic bytes, then three little-endian 64-bit numbers
// read in payloadRuntime as the stub size, the index offset and the index size.
constexpr char TrailerMagic[] = "GDSETUP1";
constexpr uint64_t TrailerSize = 32;
// Caps both the compressed index read from the file and the JSON it decompresses to.
constexpr uint64_t MaxIndexSize = 16 * 1024 * 1024;
// Both paths are below the runtime folder; the list names, one per line, the runtime files copied
// out before the program is run.
const std::string SetupProgram = "libexec/glimmerdeck-setup";
const std::string SetupList = "setup-files.txt";

// Exits at once and removes nothing; once the temporary folder exists, main uses cleanFail
// instead.
[[noreturn]] void fail(const std::string& message)
{
    fprintf(stderr, "%s\n", message.c_str());
    exit(1);
}

// ---- a small JSON reader, enough for the installer's own index ----------

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // A missing key gives a shared Null node, so chains such as index["appName"].text or
    // list.items yield an empty string or an empty list without any checks.
    const Json& operator[](const std::string& key) const
    {
        static const Json none;
        const auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
};

// Keeps only a reference to the text, so the string must outlive the reader.
class JsonReader {
public:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    // The whole text must be one value, with nothing but blanks after it.
    bool read(Json& out)
    {
        if (!value(out, 0))
            return false;
        skipBlanks();
        return m_pos == m_text.size();
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;

    void skipBlanks()
    {
        while (m_pos < m_text.size() && strchr(" \t\r\n", m_text[m_pos]))
            ++m_pos;
    }

    bool literal(const char* word)
    {
        const size_t n = strlen(word);
        if (m_text.compare(m_pos, n, word) != 0)
            return false;
        m_pos += n;
        return true;
    }

    // Encodes one code point as UTF-8, e.g. U+00E9 becomes the two bytes 0xC3 0xA9.
    static void appendUtf8(std::string& out, uint32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }

    // Needs exactly four hex digits, e.g. "00e9" gives 0xE9; fewer than four characters left or
    // any other character makes it fail.
    bool hex4(uint32_t& c)
    {
        if (m_pos + 4 > m_text.size())
            return false;
        c = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_pos++];
            c <<= 4;
            if (h >= '0' && h <= '9')
                c |= uint32_t(h - '0');
            else if (h >= 'a' && h <= 'f')
                c |= uint32_t(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                c |= uint32_t(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Called only with m_pos inside the text; the string ends at the first unescaped quote and its
    // decoded text is appended to out.
    bool string(std::string& out)
    {
        if (m_text[m_pos] != '"')
            return false;
        ++m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t c1 = 0;
                if (!hex4(c1))
                    return false;
                if (c1 >= 0xd800 && c1 < 0xdc00 && m_text.compare(m_pos, 2, "\\u") == 0) {
                    m_pos += 2;
                    uint32_t c2 = 0;
                    if (!hex4(c2) || c2 < 0xdc00 || c2 >= 0xe000)
                        return false;
                    c1 = 0x10000 + ((c1 - 0xd800) << 10) + (c2 - 0xdc00);
                }
                appendUtf8(out, c1);
                break;
            }
            default:
                return false;
            }
        }
        // Reaching the end of the text before a closing quote fails.
        return false;
    }

    // Nesting deeper than 16 levels is refused, which bounds the recursion on any input.
    bool value(Json& out, int depth)
    {
        if (depth > 16)
            return false;
        skipBlanks();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '{') {
            out.kind = Json::Object;
            ++m_pos;
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == '}')
                return ++m_pos, true;
            while (true) {
                skipBlanks();
                std::string key;
                if (m_pos >= m_text.size() || !string(key))
                    return false;
                skipBlanks();
                if (m_pos >= m_text.size() || m_text[m_pos++] != ':')
                    return false;
                // The value is parsed straight into the map slot for its key.
                if (!value(out.fields[key], depth + 1))
                    return false;
                skipBlanks();
                if (m_pos >= m_text.size())
                    return false;
                const char next = m_text[m_pos++];
                if (next == '}')
                    return true;
                if (next != ',')
                    return false;
            }
        }
        if (c == '[') {
            out.kind = Json::Array;
            ++m_pos;
            skipBlanks();
            if (m_pos < m_text.size() && m_text[m_pos] == ']')
                return ++m_pos, true;
            while (true) {
                out.items.emplace_back();
                if (!value(out.items.back(), depth + 1))
                    return false;
                skipBlanks();
                if (m_pos >= m_text.size())
                    return false;
                const char next = m_text[m_pos++];
                if (next == ']')
                    return true;
                if (next != ',')
                    return false;
            }
        }
        if (c == '"') {
            out.kind = Json::String;
            return string(out.text);
        }
        if (literal("true")) {
            out.kind = Json::Bool;
            out.boolean = true;
            return true;
        }
        if (literal("false")) {
            out.kind = Json::Bool;
            return true;
        }
        // null consumes the word and leaves the node's kind Null.
        if (literal("null"))
            return true;
        // Anything else must be a number that strtod can read; if it takes no characters, the
        // value fails.
        char* end = nullptr;
        out.kind = Json::Number;
        out.number = strtod(m_text.c_str() + m_pos, &end);
        if (end == m_text.c_str() + m_pos)
            return false;
        m_pos = size_t(end - m_text.c_str());
        return true;
    }
};

// ---- files ---------------------------------------------------------------

uint64_t littleEndian64(const unsigned char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Loops over short reads and retries on EINTR; an error, or an end of file before size bytes have
// arrived, gives false.
bool readAt(int fd, uint64_t offset, void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

// Loops until every byte has been written, retrying on EINTR; any other failure gives false with
// errno set.
bool writeAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        size -= size_t(done);
    }
    return true;
}

// A "/"-separated relative path without empty, "." or ".." parts.
bool isSafeRelative(const std::string& path)
{
    if (path.empty() || path.size() > 4096 || path[0] == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.size() > 255)
            return false;
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
        start = end + 1;
    }
    return true;
}

// Creates dir/rel's folders below dir (never through a link) and opens the
// file for writing; dir is our own fresh folder.
int createBelow(const std::string& dir, const std::string& rel, bool executable)
{
    size_t slash = 0;
    while ((slash = rel.find('/', slash)) != std::string::npos) {
        const std::string folder = dir + '/' + rel.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return -1;
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return -1;
        ++slash;
    }
    const std::string path = dir + '/' + rel;
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, executable ? 0700 : 0600);
}

// lstat means a link is unlinked rather than followed; every error is ignored and the removal goes
// on with what remains.
void removeTree(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = opendir(path.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    removeTree(path + '/' + name);
            }
            closedir(dir);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

struct Entry {
    // Absolute in the file: payloadRuntime has already added the stub size to the index's offset.
    uint64_t offset = 0;          // in the installer file
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    bool executable = false;
};

// Where the runtime's files are read from: the payload, or a folder.
class RuntimeSource {
public:
    virtual ~RuntimeSource() = default;
    // Writes the runtime file rel to fd; false with a reason in error.
    virtual bool copy(const std::string& rel, int fd, std::string& error) const = 0;
    virtual bool has(const std::string& rel) const = 0;
    virtual bool executable(const std::string& rel) const = 0;
    // Copies the file into an unlinked temporary file and reads it back; when the copy fails, the
    // text is empty and error holds the reason, while an empty file also gives empty text but
    // leaves error as it was.
    std::string read(const std::string& rel, std::string& error) const
    {
        char name[] = "/tmp/gdsetup-list-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return error = "cannot create a temporary file", std::string();
        unlink(name);
        std::string text;
        if (copy(rel, fd, error)) {
            char buffer[65536];
            lseek(fd, 0, SEEK_SET);
            ssize_t got = 0;
            while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
                text.append(buffer, size_t(got));
        }
        close(fd);
        return text;
    }
};

class PayloadSource final : public RuntimeSource {
public:
    // The descriptor is used but never closed here; main opened it and keeps it open.
    PayloadSource(int fd, std::map<std::string, Entry> entries) : m_fd(fd), m_entries(std::move(entries)) {}

    bool has(const std::string& rel) const override { return m_entries.count(rel) != 0; }
    bool executable(const std::string& rel) const override { return has(rel) && m_entries.at(rel).executable; }

    // Reads the compressed bytes in chunks of at most 1 MiB from the entry's absolute offset,
    // decompresses them as a stream and writes each piece of output to out as it is produced.
    bool copy(const std::string& rel, int out, std::string& error) const override
    {
        const auto it = m_entries.find(rel);
        if (it == m_entries.end())
            return error = "the installer does not hold " + rel, false;
        const Entry& e = it->second;
        std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
        std::vector<char> in(1 << 20);
        std::vector<char> buffer(ZSTD_DStreamOutSize());
        uint64_t done = 0;
        uint64_t written = 0;
        // Starts non-zero so that, if no input was decoded, the end check below still counts the
        // frame as unfinished.
        size_t last = 1;
        while (done < e.compressedSize) {
            const size_t n = size_t(std::min<uint64_t>(in.size(), e.compressedSize - done));
            if (!readAt(m_fd, e.offset + done, in.data(), n))
                return error = "the installer file is cut short", false;
            done += n;
            ZSTD_inBuffer input{in.data(), n, 0};
            while (input.pos < input.size) {
                ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
                last = ZSTD_decompressStream(dctx.get(), &output, &input);
                if (ZSTD_isError(last))
                    return error = "the installer is damaged (" + rel + ": " + ZSTD_getErrorName(last) + ")", false;
                if (!writeAll(out, buffer.data(), output.pos))
                    return error = "cannot write a temporary file: " + std::string(strerror(errno)), false;
                written += output.pos;
            }
        }
        // Data left in the decoder, then the frame must be complete and whole.
        while (last != 0) {
            ZSTD_inBuffer input{nullptr, 0, 0};
            ZSTD_outBuffer output{buffer.data(), buffer.size(), 0};
            last = ZSTD_decompressStream(dctx.get(), &output, &input);
            // A call with empty input that produces no output means no progress is possible; last
            // then stays non-zero, which marks a frame that was cut short.
            if (ZSTD_isError(last) || output.pos == 0)
                break;
            if (!writeAll(out, buffer.data(), output.pos))
                return error = "cannot write a temporary file", false;
            written += output.pos;
        }
        // The byte count must also equal the index's size, e.g. an entry listed as 4096 bytes
        // whose frame yields 4000 is refused.
        if (last != 0 || written != e.size)
            return error = "the installer is damaged (" + rel + " is incomplete)", false;
        return true;
    }

private:
    int m_fd;
    std::map<std::string, Entry> m_entries;
};

class FolderSource final : public RuntimeSource {
public:
    explicit FolderSource(std::string folder) : m_folder(std::move(folder)) {}

    // stat follows links, so a link to a regular file also counts.
    bool has(const std::string& rel) const override
    {
        struct stat st {};
        return stat((m_folder + '/' + rel).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool executable(const std::string& rel) const override
    {
        struct stat st {};
        // Only the owner's execute bit (0100) is checked.
        return stat((m_folder + '/' + rel).c_str(), &st) == 0 && (st.st_mode & 0100);
    }
    bool copy(const std::string& rel, int out, std::string& error) const override
    {
        const int in = open((m_folder + '/' + rel).c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return error = "cannot read " + m_folder + '/' + rel + ": " + strerror(errno), false;
        char buffer[1 << 16];
        ssize_t got = 0;
        bool ok = true;
        while ((got = ::read(in, buffer, sizeof buffer)) > 0)
            if (!writeAll(out, buffer, size_t(got))) {
                ok = false;
                break;
            }
        close(in);
        if (!ok || got < 0)
            return error = "cannot copy " + rel, false;
        return true;
    }

private:
    std::string m_folder;
};

// readlink does not end the name with a NUL, so the returned length n is what bounds the string.
std::string selfPath()
{
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        fail("Cannot find the installer's own file (/proc/self/exe).");
    return std::string(buffer.data(), size_t(n));
}

// "/a/b" gives "/a", and "/a" gives "/".
std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The payload's runtime entries, by their path below the runtime folder.
std::unique_ptr<RuntimeSource> payloadRuntime(int fd, std::string& title)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || uint64_t(st.st_size) < TrailerSize)
        return nullptr;
    const uint64_t total = uint64_t(st.st_size);
    unsigned char trailer[TrailerSize];
    if (!readAt(fd, total - TrailerSize, trailer, TrailerSize) || memcmp(trailer, TrailerMagic, 8) != 0)
        return nullptr;
    const uint64_t stubSize = littleEndian64(trailer + 8);
    const uint64_t indexOffset = littleEndian64(trailer + 16);
    const uint64_t indexSize = littleEndian64(trailer + 24);
    const uint64_t room = total - TrailerSize;
    // Layout is stub, data, index, trailer, with the index offset counted from the end of the stub
    // and the index ending exactly at the trailer; e.g. a 1000-byte file with stub 600 and offset
    // 300 must have index size 968 - 600 - 300 = 68. Each test is ordered so that no subtraction
    // wraps below zero.
    if (stubSize > room || indexOffset > room - stubSize || indexSize != room - stubSize - indexOffset || indexSize == 0
        || indexSize > MaxIndexSize)
        fail("The installer is damaged and cannot be used: its lengths do not match its size.\nPlease get a new copy of it.");
    std::vector<char> compressed(indexSize);
    if (!readAt(fd, stubSize + indexOffset, compressed.data(), compressed.size()))
        fail("The installer is damaged and cannot be used: it is cut short.");
    // The frame must record its decompressed size, so the JSON buffer can be sized exactly and
    // bounded before decompressing.
    const unsigned long long jsonSize = ZSTD_getFrameContentSize(compressed.data(), compressed.size());
    if (jsonSize == ZSTD_CONTENTSIZE_ERROR || jsonSize == ZSTD_CONTENTSIZE_UNKNOWN || jsonSize > MaxIndexSize)
        fail("The installer is damaged and cannot be used: its index is damaged.");
    std::string json(jsonSize, '\0');
    const size_t got = ZSTD_decompress(json.data(), json.size(), compressed.data(), compressed.size());
    Json index;
    if (ZSTD_isError(got) || got != jsonSize || !JsonReader(json).read(index) || index.kind != Json::Object)
        fail("The installer is damaged and cannot be used: its index is damaged.");
    // The title becomes a single path part, so a slash, ".", ".." or an empty title is refused.
    title = index["appName"].text;
    if (title.empty() || title.find('/') != std::string::npos || title == "." || title == "..")
        fail("The installer is damaged and cannot be used: it names no valid screensaver title.");

    // The saver's own runtime first; the installer's own entries add what it lacks.
    std::map<std::string, Entry> entries;
    const std::string saverRuntime = "sys/" + title + "/runtime/";
    // Keeps only items whose path starts with prefix and stores them under the rest of the path;
    // each item's byte range must lie between the end of the stub and the start of the index.
    auto take = [&](const Json& list, const std::string& prefix) {
        for (const Json& item : list.items) {
            const std::string& path = item["path"].text;
            if (path.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::string rel = path.substr(prefix.size());
            const double offset = item["offset"].number;
            const double compressedSize = item["compressedSize"].number;
            const double size = item["size"].number;
            if (!isSafeRelative(rel) || offset < 0 || compressedSize <= 0 || size < 0
                || offset + compressedSize > double(indexOffset))
                fail("The installer is damaged and cannot be used: its index does not match its data.");
            entries[rel] = {stubSize + uint64_t(offset), uint64_t(compressedSize), uint64_t(size), item["executable"].boolean};
        }
    };
    // files is taken second, so when both lists hold the same relative path, its entry replaces
    // the setup one; an absent "executable" field reads as false.
    take(index["setup"], "runtime/");
    take(index["files"], saverRuntime);
    return std::make_unique<PayloadSource>(fd, std::move(entries));
}

// For the installed uninstaller DATA/glimmerdeck/apps/TITLE/uninstall: the
// installed saver's runtime.
std::unique_ptr<RuntimeSource> installedRuntime(const std::string& self)
{
    const std::string titleFolder = parentOf(self);
    const std::string apps = parentOf(titleFolder);
    if (nameOf(apps) != "apps")
        return nullptr;
    const std::string folder = parentOf(apps) + "/screensavers/" + nameOf(titleFolder) + "/runtime";
    auto source = std::make_unique<FolderSource>(folder);
    return source->has(SetupList) ? std::move(source) : nullptr;
}

// The loader's view of the installer program: libraries it cannot find.
std::vector<std::string> missingLibraries(const std::string& program)
{
    std::vector<std::string> missing;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return missing;
    const pid_t child = fork();
    if (child == 0) {
        // dup2 clears close-on-exec on the new descriptor 1, so stdout reaches the pipe while both
        // original pipe ends close at exec.
        dup2(pipeFds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
        unsetenv("LD_PRELOAD");
        unsetenv("LD_LIBRARY_PATH");
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The write end must be closed here, or the read below would never see end of file.
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            out.append(buffer, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(start, end - start);
        // A line such as "\tlibGL.so.1 => not found" yields "libGL.so.1": leading blanks and the
        // blanks before the arrow are cut off.
        const size_t arrow = line.find("=> not found");
        if (arrow != std::string::npos) {
            const size_t first = line.find_first_not_of(" \t");
            missing.push_back(line.substr(first, line.find_last_not_of(" \t", arrow - 1) + 1 - first));
        }
        start = end + 1;
    }
    return missing;
}

// Uses the first of XDG_RUNTIME_DIR and TMPDIR that is absolute, an existing folder and writable,
// or else /tmp; mkdtemp creates a uniquely named folder with mode 0700.
std::string temporaryFolder()
{
    std::string base = "/tmp";
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = getenv(name);
        struct stat st {};
        if (value && value[0] == '/' && stat(value, &st) == 0 && S_ISDIR(st.st_mode) && access(value, W_OK) == 0) {
            base = value;
            break;
        }
    }
    std::string pattern = base + "/glimmerdeck-setup-XXXXXX";
    if (!mkdtemp(pattern.data()))
        fail("Cannot create a temporary folder in " + base + ": " + strerror(errno));
    return pattern;
}

// Set only in the parent, by the fork in main; forward passes each caught signal on to the
// installer program, so this process lives on to wait for it and remove the folder.
pid_t g_child = 0;

void forward(int signal)
{
    if (g_child > 0)
        kill(g_child, signal);
}

} // namespace

int main(int argc, char* argv[])
{
    // Order matters: find a runtime source, read its file list, copy the listed files into a fresh
    // folder, ask the loader about the program, then run the program and remove the folder.
    const std::string self = selfPath();
    const int fd = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot read the installer file " + self + ".");
    std::string title;
    // The payload is tried first, and only a file without a trailer falls back to the installed
    // saver's runtime; a damaged trailer has already ended the program.
    std::unique_ptr<RuntimeSource> source = payloadRuntime(fd, title);
    if (!source)
        source = installedRuntime(self);
    // title stays empty when no payload was found, which picks the uninstaller's wording.
    if (!source || !source->has(SetupList) || !source->has(SetupProgram))
        fail(title.empty() ? "The screensaver's files that this uninstaller needs are gone; it cannot run."
                           : "The installer is damaged and cannot be used: it carries no runtime.\nPlease get a new copy of it.");

    std::string error;
    const std::string list = source->read(SetupList, error);
    if (list.empty())
        fail(error.empty() ? "The installer's runtime list is empty." : error);

    const std::string folder = temporaryFolder();
    const std::string runtime = folder + "/runtime";
    mkdir(runtime.c_str(), 0700);
    // Removes the temporary folder before exiting; every failure after temporaryFolder goes
    // through this.
    auto cleanFail = [&](const std::string& message) {
        removeTree(folder);
        fail(message);
    };
    // One relative path per line; empty lines are skipped, and a last line without a newline still
    // counts.
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string rel = list.substr(start, end - start);
        start = end + 1;
        if (rel.empty())
            continue;
        if (!isSafeRelative(rel) || !source->has(rel))
            cleanFail("The installer is damaged and cannot be used: it does not hold " + rel + ".\nPlease get a new copy of it.");
        // The file's mode, 0700 or 0600, follows the source's executable flag.
        const int out = createBelow(runtime, rel, source->executable(rel));
        if (out < 0)
            cleanFail("Cannot write a temporary file in " + folder + ": " + strerror(errno));
        const bool copied = source->copy(rel, out, error);
        close(out);
        if (!copied)
            cleanFail(error + "\nPlease get a new copy of the installer; nothing was installed.");
    }

    // Made executable whatever the source said, so the loader check and execv can run it.
    const std::string program = runtime + '/' + SetupProgram;
    chmod(program.c_str(), 0700);
    const std::vector<std::string> missing = missingLibraries(program);
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        cleanFail("The installer cannot start on this computer: these parts of the desktop are missing: " + names
                  + ".\nInstall them with your system's package manager (an X11 desktop with OpenGL), then run "
                    "the installer again. Nothing was installed.");
    }

    // No SA_RESTART is set and the handlers are in place before the fork, so a signal is caught
    // instead of ending this process before it can remove the folder; execv in the child puts
    // caught signals back to their defaults.
    struct sigaction action {};
    action.sa_handler = forward;
    sigemptyset(&action.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(s, &action, nullptr);
    g_child = fork();
    if (g_child < 0)
        cleanFail("Cannot start the installer: " + std::string(strerror(errno)));
    if (g_child == 0) {
        // Tells the installer program where its real file is, since it runs from the copy; argv[0]
        // becomes the copied program's path and every other argument is passed on unchanged.
        setenv("GD_SETUP_FILE", self.c_str(), 1);
        std::vector<char*> args{const_cast<char*>(program.c_str())};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(program.c_str(), args.data());
        fprintf(stderr, "Cannot start the installer: %s\n", strerror(errno));
        _exit(127);
    }
    int status = 0;
    // Retried because a forwarded signal interrupts waitpid with EINTR.
    while (waitpid(g_child, &status, 0) < 0 && errno == EINTR) {
    }
    removeTree(folder);
    // The child's exit status is passed on; a child killed by a signal gives 128 plus its number,
    // e.g. SIGTERM (15) gives 143.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
