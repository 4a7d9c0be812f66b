/*
 * Walks the file's top-level boxes with stdio and builds the layout in one pass. The first "moov"
 * with movie-extends becomes the initial index and yields each track's id, edit shift and fragment
 * defaults. Each following "moof" (or a "skip" still holding "mfhd") is then paired with the
 * "mdat" behind it and parsed into per-track samples. A fragment's samples are kept only if all of
 * them lie in that fragment's media, and the walk stops at the first fragment that fails this, so
 * every fragment listed is whole. dropLastFragment later undoes the last such commit by file
 * offset.
 */
#include "KsMp4Layout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace KsFileModule {

namespace {

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};

uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint64_t be64(const uint8_t *p)
{
    return uint64_t(be32(p)) << 32 | be32(p + 4);
}

bool isType(const uint8_t *p, const char *type)
{
    return std::memcmp(p, type, 4) == 0;
}

// One box inside a buffer: header and payload, or invalid when it does not fit.
struct BoxView
{
    const uint8_t *type = nullptr;
    const uint8_t *payload = nullptr;
    size_t payloadSize = 0;
    size_t total = 0;

    bool valid() const { return type != nullptr; }
};

// A 32-bit size of 1 means a 64-bit size follows the type and the header is 16 bytes; 0 means the
// box runs to the end of the buffer. Example: "00 00 00 01 moov" followed by a 64-bit 32 gives
// total 32 and a 16-byte payload. A total below the header or beyond the buffer gives an invalid
// view.
BoxView boxAt(const uint8_t *data, size_t size)
{
    BoxView box;
    if (size < 8)
        return box;
    uint64_t total = be32(data);
    size_t header = 8;
    if (total == 1) {
        if (size < 16)
            return box;
        total = be64(data + 8);
        header = 16;
    } else if (total == 0) {
        total = size;
    }
    if (total < header || total > size)
        return box;
    box.type = data + 4;
    box.payload = data + header;
    box.payloadSize = size_t(total) - header;
    box.total = size_t(total);
    return box;
}

// Calls f(box) for each child box of a payload.
template <typename F> void forEachChild(const uint8_t *data, size_t size, F f)
{
    size_t at = 0;
    // A valid box is at least its header (8 or 16 bytes), so each step advances and the loop ends;
    // the first child that does not fit ends it early and anything after it is ignored.
    while (at < size) {
        const BoxView box = boxAt(data + at, size - at);
        if (!box.valid())
            return;
        f(box);
        at += box.total;
    }
}

// Reads exactly n bytes at offset; false on a short read.
bool readAt(std::FILE *file, int64_t offset, uint8_t *out, size_t n)
{
    return fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

struct TopBox
{
    uint8_t type[4] = {};
    int64_t offset = 0;
    int64_t end = 0;
    int header = 0;
};

// The top-level box at offset; false when its header or its body lies beyond the file.
bool topBoxAt(std::FILE *file, int64_t offset, int64_t fileSize, TopBox &box)
{
    // Same size rules as boxAt but measured against the file: size 0 means the box reaches the end
    // of the file.
    uint8_t head[16];
    if (offset + 8 > fileSize || !readAt(file, offset, head, 8))
        return false;
    uint64_t total = be32(head);
    box.header = 8;
    if (total == 1) {
        if (offset + 16 > fileSize || !readAt(file, offset + 8, head + 8, 8))
            return false;
        total = be64(head + 8);
        box.header = 16;
    } else if (total == 0) {
        total = uint64_t(fileSize - offset);
    }
    // A box longer than what remains of the file is not whole; the false return ends
    // readTopLevel's walk there.
    if (total < uint64_t(box.header) || total > uint64_t(fileSize - offset))
        return false;
    std::memcpy(box.type, head + 4, 4);
    box.offset = offset;
    box.end = offset + int64_t(total);
    return true;
}

bool readBody(std::FILE *file, const TopBox &box, std::vector<uint8_t> &out)
{
    out.resize(size_t(box.end - box.offset));
    return readAt(file, box.offset, out.data(), out.size());
}

// A former fragment header that finishing renamed to free space ("skip") but whose index was
// not yet written whole: it still starts with its fragment number.
bool isRenamedFragment(std::FILE *file, const TopBox &box)
{
    // The payload must hold at least one child header, so the type of its first child can be
    // checked for "mfhd".
    uint8_t head[8];
    return isType(box.type, "skip") && box.end - box.offset >= box.header + 8
        && readAt(file, box.offset + box.header, head, 8) && isType(head + 4, "mfhd");
}

bool hasMovieExtends(const uint8_t *moov, size_t size)
{
    bool found = false;
    forEachChild(moov, size, [&](const BoxView &b) { found = found || isType(b.type, "mvex"); });
    return found;
}

} // namespace

bool KsMp4Layout::read(const std::string &path)
{
    *this = KsMp4Layout();
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return false;
    // ftello returns -1 on failure, which fails the size check.
    m_fileSize = int64_t(ftello(file.get()));
    return m_fileSize >= 0 && readTopLevel(file.get());
}

bool KsMp4Layout::readTopLevel(std::FILE *file)
{
    std::vector<uint8_t> body;
    int64_t at = 0;
    TopBox box;
    while (topBoxAt(file, at, m_fileSize, box)) {
        // Fragment headers count only after a fragmented initial index. A "skip" counts only when
        // it still holds "mfhd", so headers renamed by an unfinished earlier run are read as
        // fragments again.
        const bool fragmentHeader
            = m_fragmented && (isType(box.type, "moof") || (isType(box.type, "skip") && isRenamedFragment(file, box)));
        if (isType(box.type, "moov")) {
            if (!readBody(file, box, body))
                return false;
            const BoxView moov = boxAt(body.data(), body.size());
            const bool extends = hasMovieExtends(moov.payload, moov.payloadSize);
            // Only the first movie-extends "moov", seen before any fragment, becomes the initial
            // index; a later one is passed over. A "moov" without movie-extends marks the file as
            // finished.
            if (extends && m_initialIndex.empty() && m_fragments.empty()) {
                m_fragmented = true;
                m_initialIndex = body;
                m_initialIndexAt = box.offset;
                // Provisional: the first fragment moves headerEnd to its own start, so any box
                // between the initial index and it counts as header.
                m_headerEnd = box.end;
                readInitialIndex(moov.payload, moov.payloadSize);
            } else if (!extends) {
                m_finished = true;
            }
        } else if (fragmentHeader) {
            // A fragment counts only with its media box whole behind it.
            TopBox mdat;
            // A fragment whose media box is missing or not whole ends the list, but read still
            // succeeds with the fragments before it.
            if (!topBoxAt(file, box.end, m_fileSize, mdat) || !isType(mdat.type, "mdat"))
                break;
            if (!readBody(file, box, body))
                return false;
            const BoxView moof = boxAt(body.data(), body.size());
            // A fragment whose samples do not fit also ends the walk; nothing of it has been
            // added.
            if (!readFragment(moof.payload, moof.payloadSize, box.offset, mdat.end))
                break;
            if (m_fragments.empty())
                m_headerEnd = box.offset;
            m_fragments.push_back({ box.offset, mdat.end });
            // Jumps past the media box, which belongs to the fragment just taken.
            at = mdat.end;
            continue;
        } else if (m_fragmented && !m_fragments.empty() && isType(box.type, "mdat")) {
            // Media with no fragment header in front of it cannot be indexed, so the walk stops
            // there.
            break; // media without its fragment header: nothing to index it by
        }
        at = box.end;
    }
    return true;
}

namespace {

// The time scale of an "mvhd" or "mdhd" payload (0 when it does not fit).
uint32_t timeScaleOf(const BoxView &b)
{
    // Version 1 has 64-bit creation and modification times, putting the time scale at 20 instead
    // of 12.
    const size_t at = b.payloadSize > 0 && b.payload[0] == 1 ? 20 : 12;
    return b.payloadSize >= at + 4 ? be32(b.payload + at) : 0;
}

// An "elst" payload as one shift of the track's stamps: empty edits delay the start (movie
// time scale), the first media edit says which media time is shown first (track time scale).
int64_t editShift(const BoxView &b, uint32_t movieTimeScale, uint32_t trackTimeScale)
{
    if (b.payloadSize < 8 || movieTimeScale == 0 || trackTimeScale == 0)
        return 0;
    const bool v1 = b.payload[0] == 1;
    const size_t entrySize = v1 ? 20 : 12;
    const uint32_t count = be32(b.payload + 4);
    int64_t delay = 0;
    // The count is trusted only as far as whole entries fit in the payload.
    for (uint32_t i = 0; i < count && 8 + (i + 1) * entrySize <= b.payloadSize; ++i) {
        const uint8_t *e = b.payload + 8 + i * entrySize;
        const int64_t duration = v1 ? int64_t(be64(e)) : int64_t(be32(e));
        // Version 0's media time is read as signed 32 bits so that -1 (an empty edit) is
        // recognised.
        const int64_t mediaTime = v1 ? int64_t(be64(e + 8)) : int64_t(int32_t(be32(e + 4)));
        if (mediaTime == -1) {
            delay += duration;
            continue;
        }
        // Example: movie scale 1000, track scale 48000, an empty edit of 500, then media time
        // 1024: 500 * 48000 / 1000 - 1024 = 22976. With no empty edit and media time 1024 the
        // shift is -1024.
        return delay * trackTimeScale / movieTimeScale - mediaTime;
    }
    // No media edit: the stamps stay as they are.
    return 0;
}

} // namespace

void KsMp4Layout::readInitialIndex(const uint8_t *data, size_t size)
{
    uint32_t movieTimeScale = 0;
    // The movie time scale is known for a track only if "mvhd" comes before its "trak"; otherwise
    // it is 0 and editShift gives no shift.
    forEachChild(data, size, [&](const BoxView &b) {
        if (isType(b.type, "mvhd")) {
            movieTimeScale = timeScaleOf(b);
        } else if (isType(b.type, "trak")) {
            readTrack(b.payload, b.payloadSize, movieTimeScale);
        } else if (isType(b.type, "mvex")) {
            forEachChild(b.payload, b.payloadSize, [this](const BoxView &c) {
                // A "trex" payload holds version and flags, track id, description index, then the
                // default duration, size and flags at 12, 16 and 20. Entries for a track not
                // listed are ignored.
                if (!isType(c.type, "trex") || c.payloadSize < 24)
                    return;
                if (Track *t = track(be32(c.payload + 4))) {
                    t->defaultDuration = be32(c.payload + 12);
                    t->defaultSize = be32(c.payload + 16);
                    t->defaultFlags = be32(c.payload + 20);
                }
            });
        }
    });
}

void KsMp4Layout::readTrack(const uint8_t *data, size_t size, uint32_t movieTimeScale)
{
    Track t;
    bool found = false;
    BoxView edits;
    uint32_t trackTimeScale = 0;
    forEachChild(data, size, [&](const BoxView &c) {
        if (isType(c.type, "tkhd") && c.payloadSize >= 24) {
            // The track id sits after the creation and modification times, which are 64-bit in
            // version 1.
            const size_t idAt = c.payload[0] == 1 ? 20 : 12;
            if (c.payloadSize >= idAt + 4) {
                t.id = be32(c.payload + idAt);
                found = true;
            }
        } else if (isType(c.type, "edts")) {
            forEachChild(c.payload, c.payloadSize, [&](const BoxView &e) {
                // When several edit lists appear, the last one is used.
                if (isType(e.type, "elst"))
                    edits = e;
            });
        } else if (isType(c.type, "mdia")) {
            forEachChild(c.payload, c.payloadSize, [&](const BoxView &m) {
                if (isType(m.type, "mdhd"))
                    trackTimeScale = timeScaleOf(m);
            });
        }
    });
    // A track without a readable id is not listed, so any fragment naming it is rejected in
    // readFragment.
    if (!found)
        return;
    if (edits.valid())
        t.startShift = editShift(edits, movieTimeScale, trackTimeScale);
    m_tracks.push_back(t);
    // m_nextDts stays parallel to m_tracks, one entry per track.
    m_nextDts.push_back(0);
}

KsMp4Layout::Track *KsMp4Layout::track(uint32_t id)
{
    for (Track &t : m_tracks) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

bool KsMp4Layout::readFragment(const uint8_t *moof, size_t size, int64_t moofOffset, int64_t mdatEnd)
{
    // Parsed aside first: a fragment whose samples do not lie in its media box adds nothing.
    const std::vector<Track> &tracks = m_tracks;
    // Samples and decode times are gathered in copies; the layout changes only when the whole
    // fragment is accepted.
    std::vector<std::vector<Sample>> added(m_tracks.size());
    std::vector<int64_t> nextDts = m_nextDts;
    bool ok = true;
    forEachChild(moof, size, [&](const BoxView &traf) {
        if (!ok || !isType(traf.type, "traf"))
            return;
        size_t index = tracks.size();
        uint32_t duration = 0, sampleSize = 0, flags = 0;
        // Without an explicit base data offset, offsets are counted from the fragment header's
        // start.
        int64_t base = moofOffset;
        int64_t dataAt = -1;
        forEachChild(traf.payload, traf.payloadSize, [&](const BoxView &c) {
            const uint8_t *p = c.payload;
            const size_t n = c.payloadSize;
            if (isType(c.type, "tfhd") && n >= 8) {
                const uint32_t tf = be32(p) & 0xFFFFFF;
                const uint32_t id = be32(p + 4);
                for (size_t i = 0; i < tracks.size(); ++i)
                    index = tracks[i].id == id ? i : index;
                if (index == tracks.size()) {
                    ok = false;
                    return;
                }
                duration = tracks[index].defaultDuration;
                sampleSize = tracks[index].defaultSize;
                flags = tracks[index].defaultFlags;
                size_t q = 8;
                // q advances even when the field does not fit, so a short box leaves the remaining
                // fields at their defaults.
                auto next32 = [&](uint32_t &v) {
                    if (q + 4 <= n)
                        v = be32(p + q);
                    q += 4;
                };
                if (tf & 0x1) {
                    base = q + 8 <= n ? int64_t(be64(p + q)) : base;
                    q += 8;
                }
                uint32_t descriptionIndex = 0;
                if (tf & 0x2)
                    next32(descriptionIndex);
                if (tf & 0x8)
                    next32(duration);
                if (tf & 0x10)
                    next32(sampleSize);
                if (tf & 0x20)
                    next32(flags);
            } else if (isType(c.type, "tfdt") && n >= 8 && index < tracks.size()) {
                // Without "tfdt" the track's stamps continue from where its previous fragment
                // ended.
                nextDts[index] = p[0] == 1 && n >= 12 ? int64_t(be64(p + 4)) : int64_t(be32(p + 4));
            } else if (isType(c.type, "trun") && n >= 8 && index < tracks.size()) {
                const bool signedOffsets = p[0] == 1;
                const uint32_t tr = be32(p) & 0xFFFFFF;
                const uint32_t count = be32(p + 4);
                size_t q = 8;
                if (tr & 0x1) {
                    if (q + 4 > n) {
                        ok = false;
                        return;
                    }
                    // The data offset is signed and counts from the base.
                    dataAt = base + int32_t(be32(p + q));
                    q += 4;
                } else if (dataAt < 0) {
                    dataAt = base;
                }
                uint32_t firstFlags = flags;
                if (tr & 0x4) {
                    firstFlags = q + 4 <= n ? be32(p + q) : flags;
                    q += 4;
                }
                // Each optional per-sample field takes 4 bytes. Example: flags 0x301 (duration and
                // size) give 8 bytes per sample, so 100 samples need 800 bytes after q.
                const size_t perSample
                    = 4 * ((tr & 0x100 ? 1 : 0) + (tr & 0x200 ? 1 : 0) + (tr & 0x400 ? 1 : 0) + (tr & 0x800 ? 1 : 0));
                if (q + size_t(count) * perSample > n) {
                    ok = false;
                    return;
                }
                for (uint32_t i = 0; i < count; ++i) {
                    Sample s;
                    s.duration = duration;
                    s.size = sampleSize;
                    // The first-sample flags apply only to sample 0, and only when per-sample
                    // flags do not override them.
                    uint32_t sf = i == 0 ? firstFlags : flags;
                    if (tr & 0x100)
                        s.duration = be32(p + q), q += 4;
                    if (tr & 0x200)
                        s.size = be32(p + q), q += 4;
                    if (tr & 0x400)
                        sf = be32(p + q), q += 4;
                    if (tr & 0x800) {
                        const uint32_t v = be32(p + q);
                        // Version 0 offsets are unsigned; values past INT32_MAX are clamped rather
                        // than wrapped negative.
                        s.compositionOffset = signedOffsets ? int32_t(v) : int32_t(std::min<uint32_t>(v, INT32_MAX));
                        q += 4;
                    }
                    // Bit 16: "sample is not a sync sample".
                    s.key = (sf & 0x10000) == 0;
                    s.offset = dataAt;
                    s.dts = nextDts[index];
                    dataAt += s.size;
                    nextDts[index] += s.duration;
                    // Every sample must lie between the fragment header and the end of its media
                    // box; one that does not rejects the whole fragment.
                    if (s.offset < moofOffset || s.offset + int64_t(s.size) > mdatEnd) {
                        ok = false;
                        return;
                    }
                    added[index].push_back(s);
                }
            }
        });
    });
    if (!ok)
        return false;
    // Accepted: the samples are appended per track and the advanced decode times replace the old
    // ones.
    for (size_t i = 0; i < added.size(); ++i)
        m_tracks[i].samples.insert(m_tracks[i].samples.end(), added[i].begin(), added[i].end());
    m_nextDts.swap(nextDts);
    return true;
}

void KsMp4Layout::dropLastFragment()
{
    if (m_fragments.empty())
        return;
    // Its samples go with it: each lies inside its own fragment's media.
    const int64_t from = m_fragments.back().moofOffset;
    m_fragments.pop_back();
    for (Track &track : m_tracks) {
        auto &samples = track.samples;
        samples.erase(
            std::remove_if(samples.begin(), samples.end(), [from](const Sample &s) { return s.offset >= from; }),
            samples.end());
    }
}

} // namespace KsFileModule
