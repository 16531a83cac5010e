/*
 * Bakes clips into a single file and reads them back one at a time. The writer lays out a header
 * and an index whose offsets point at the samples that follow; open() checks magic, version,
 * fingerprint, index checksum and then each offset against the file's size before it returns a
 * pack. read() seeks in the stream the pack keeps open and checks only the clip it was asked for.
 * Writer and reader must agree on the order and width of the fields.
 */
#include "engine/audio/clip_pack.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fb {

// The samples are stored as the machine holds them; every target the game
// builds for (x86-64, arm64, WebAssembly) is little-endian.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(float) == 4);

namespace {

constexpr char kMagic[8] = {'F', 'B', 'C', 'L', 'I', 'P', 'P', 'K'};
// open() accepts this one number only, so a change of layout needs a new one to turn older files
// away.
constexpr std::uint32_t kFormatVersion = 1;
// Bounds no real pack comes near: a damaged length field is refused before it is allocated.
constexpr std::uint32_t kLongestString = 4096;
constexpr std::uint32_t kMostClips = 100000;

// FNV-1a over 64-bit words (then the odd bytes): a few hundred kilobytes of
// samples checked in well under a millisecond, and any flipped bit shows.
std::uint64_t checksum(const void* data, std::size_t bytes) {
    constexpr std::uint64_t kPrime = 0x100000001b3ull;
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        // Multiplying by an odd number can be undone modulo 2^64, so a difference in one word is
        // not lost in later rounds. Twenty bytes make two rounds of eight, then four single-byte
        // rounds.
        h = (h ^ word) * kPrime;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * kPrime;
    return h;
}

// Reads the header and index, keeping every byte read for the index checksum.
class IndexReader {
public:
    explicit IndexReader(std::ifstream& in) : in_(in) {}

    void bytes(void* out, std::size_t n) {
        if (!in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n)))
            throw ClipPackError("it is truncated");
        // Kept only after a full read, so the size of seen_ is also the file position: reading
        // starts at byte 0 and skips nothing.
        seen_.append(static_cast<const char*>(out), n);
    }
    template <typename T>
    T number() {
        T v;
        bytes(&v, sizeof v);
        return v;
    }
    std::string text() {
        const auto n = number<std::uint32_t>();
        if (n > kLongestString) throw ClipPackError("its index is damaged");
        std::string s(n, '\0');
        bytes(s.data(), n);
        return s;
    }
    std::uint64_t checksumSoFar() const { return checksum(seen_.data(), seen_.size()); }
    std::uint64_t position() const { return seen_.size(); }

private:
    std::ifstream& in_;
    std::string seen_;
};

class IndexWriter {
public:
    template <typename T>
    void number(T v) {
        out_.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void text(std::string_view s) {
        number(static_cast<std::uint32_t>(s.size()));
        out_.append(s);
    }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

}  // namespace

ClipPack ClipPack::open(const std::string& path, std::string_view fingerprint) {
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) throw ClipPackError("there is no such file");
    ClipPack pack;
    pack.file_.open(path, std::ios::binary);
    if (!pack.file_) throw ClipPackError("it cannot be read");

    IndexReader in(pack.file_);
    char magic[sizeof kMagic];
    if (fileSize < sizeof magic) throw ClipPackError("it is not a clip pack");
    in.bytes(magic, sizeof magic);
    if (std::memcmp(magic, kMagic, sizeof magic) != 0) throw ClipPackError("it is not a clip pack");
    const auto version = in.number<std::uint32_t>();
    if (version != kFormatVersion)
        throw ClipPackError("it is in format " + std::to_string(version) + ", not " + std::to_string(kFormatVersion));
    // Checked before the rest, so an old pack is named as what it is rather than as damaged.
    if (in.text() != fingerprint) throw ClipPackError("it was baked by another build");
    const auto count = in.number<std::uint32_t>();
    if (count > kMostClips) throw ClipPackError("its index is damaged");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = in.text();
        Entry e{};
        e.sampleRate = in.number<std::uint32_t>();
        e.offset = in.number<std::uint64_t>();
        e.count = in.number<std::uint64_t>();
        e.checksum = in.number<std::uint64_t>();
        // A repeated name keeps its first entry, since emplace does not overwrite.
        pack.index_.emplace(std::move(name), e);
    }
    // Taken before the stored checksum is read, because that read adds its own eight bytes to
    // seen_. After it, position() is where the samples begin.
    const std::uint64_t expected = in.checksumSoFar();
    if (in.number<std::uint64_t>() != expected) throw ClipPackError("its index is damaged");
    const std::uint64_t dataStart = in.position();
    for (const auto& [name, e] : pack.index_) {
        // Subtracting and dividing, instead of adding offset and size, keeps a huge value from
        // wrapping past the test. The offset is compared first so the subtraction cannot go below
        // zero: in a 1000-byte file, an offset of 900 leaves room for 25 samples.
        if (e.offset < dataStart || e.offset > fileSize || e.count > (fileSize - e.offset) / sizeof(float))
            throw ClipPackError("it is truncated (the samples of \"" + name + "\" run past its end)");
    }
    return pack;
}

std::vector<std::string> ClipPack::names() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : index_) out.push_back(name);
    return out;
}

std::optional<AudioClip> ClipPack::read(std::string_view name) {
    const auto it = index_.find(name);
    if (it == index_.end()) return std::nullopt;
    const Entry& e = it->second;
    AudioClip clip{std::string(name), static_cast<int>(e.sampleRate), std::vector<float>(e.count)};
    const auto bytes = static_cast<std::streamsize>(e.count * sizeof(float));
    // An earlier failed read leaves its fail bit set, and seekg would then refuse to move.
    file_.clear();
    if (!file_.seekg(static_cast<std::streamoff>(e.offset)) || !file_.read(reinterpret_cast<char*>(clip.samples.data()), bytes))
        throw ClipPackError("the samples of \"" + std::string(name) + "\" cannot be read");
    if (checksum(clip.samples.data(), static_cast<std::size_t>(bytes)) != e.checksum)
        throw ClipPackError("the samples of \"" + std::string(name) + "\" are damaged");
    return clip;
}

// open() refuses strings over 4096 bytes and more than 100000 clips, so the fingerprint, names and
// clip count must stay within that.
void writeClipPack(const std::string& path, std::string_view fingerprint, const std::vector<AudioClip>& clips) {
    std::vector<const AudioClip*> sorted;
    for (const AudioClip& c : clips) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const AudioClip* a, const AudioClip* b) { return a->name < b->name; });

    // The index's size is known before the offsets are: lay it out once to measure it.
    auto layIndex = [&](std::uint64_t dataStart) {
        IndexWriter w;
        w.bytes().append(kMagic, sizeof kMagic);
        w.number(kFormatVersion);
        w.text(fingerprint);
        w.number(static_cast<std::uint32_t>(sorted.size()));
        std::uint64_t offset = dataStart;
        for (const AudioClip* c : sorted) {
            const std::size_t bytes = c->samples.size() * sizeof(float);
            w.text(c->name);
            w.number(static_cast<std::uint32_t>(c->sampleRate));
            w.number(offset);
            w.number(static_cast<std::uint64_t>(c->samples.size()));
            w.number(checksum(c->samples.data(), bytes));
            offset += bytes;
        }
        // The argument is computed before number() appends, so the sum covers everything up to but
        // not including itself.
        w.number(checksum(w.bytes().data(), w.bytes().size()));
        return std::move(w.bytes());
    };
    // Offsets have a fixed width, so the trial layout with 0 is as long as the final one. With a
    // three-byte fingerprint and the one clip "chime", that is 23 bytes of header, 37 of entry and
    // 8 of checksum: samples start at 68.
    const std::string index = layIndex(layIndex(0).size());

    const std::string temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(index.data(), static_cast<std::streamsize>(index.size()));
        // Same order as the index and no padding, since the offsets were summed that way.
        for (const AudioClip* c : sorted)
            out.write(reinterpret_cast<const char*>(c->samples.data()),
                      static_cast<std::streamsize>(c->samples.size() * sizeof(float)));
        // Closing flushes what is still buffered, so a late write error, such as a full disk, is
        // caught by the test below and the old pack stays in place.
        out.close();
        if (!out) throw std::runtime_error("cannot write " + temporary);
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw std::runtime_error("cannot move " + temporary + " to " + path + ": " + ec.message());
}

}  // namespace fb
