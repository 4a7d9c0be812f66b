#include "KsMp4Finisher.h"

#include "KsMp4Layout.h"
#include "KsPacketDeleter.h"

#include <QDebug>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace KsFileModule {

namespace {

const int kIoBufferSize = 64 * 1024;

// Bytes in memory read as a file: the initial index, for the demuxer to describe the streams.
struct MemoryInput
{
    const std::vector<uint8_t> *bytes = nullptr;
    int64_t at = 0;

    static int read(void *opaque, uint8_t *buf, int size)
    {
        auto *in = static_cast<MemoryInput *>(opaque);
        const int64_t left = int64_t(in->bytes->size()) - in->at;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = int(std::min<int64_t>(left, size));
        std::memcpy(buf, in->bytes->data() + in->at, size_t(n));
        in->at += n;
        return n;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *in = static_cast<MemoryInput *>(opaque);
        if (whence == AVSEEK_SIZE)
            return int64_t(in->bytes->size());
        in->at = offset;
        return offset;
    }
};

// A file that exists only as positions: the muxer "writes" the samples where they already
// are; only its first bytes (the file type) and what it writes from the index's place on are kept.
struct PlacedOutput
{
    int64_t at = 0;
    int64_t indexAt = INT64_MAX;
    std::vector<uint8_t> head; // bytes written at the start of the file
    std::vector<uint8_t> index; // bytes written from indexAt on

    static void place(std::vector<uint8_t> &into, int64_t offset, const uint8_t *buf, int size)
    {
        if (into.size() < size_t(offset) + size_t(size))
            into.resize(size_t(offset) + size_t(size));
        std::memcpy(into.data() + offset, buf, size_t(size));
    }
    static int write(void *opaque, uint8_t *buf, int size)
    {
        auto *out = static_cast<PlacedOutput *>(opaque);
        if (out->at >= out->indexAt)
            place(out->index, out->at - out->indexAt, buf, size);
        else if (out->at < 4096)
            place(out->head, out->at, buf, int(std::min<int64_t>(size, 4096 - out->at)));
        out->at += size;
        return size;
    }
    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *out = static_cast<PlacedOutput *>(opaque);
        if (whence == AVSEEK_SIZE)
            return -1;
        if (whence == SEEK_CUR)
            offset += out->at;
        out->at = offset;
        return offset;
    }
};

struct IoDeleter
{
    void operator()(AVIOContext *io) const
    {
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
using IoPtr = std::unique_ptr<AVIOContext, IoDeleter>;

IoPtr makeIo(void *opaque, bool write, int (*rw)(void *, uint8_t *, int), int64_t (*seek)(void *, int64_t, int))
{
    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
    if (!buffer)
        return IoPtr();
    IoPtr io(avio_alloc_context(
        buffer, kIoBufferSize, write ? 1 : 0, opaque, write ? nullptr : rw, write ? rw : nullptr, seek));
    if (!io)
        av_free(buffer);
    return io;
}

struct InputDeleter
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct OutputDeleter
{
    void operator()(AVFormatContext *c) const { avformat_free_context(c); }
};
struct BufferDeleter
{
    void operator()(AVBufferRef *b) const { av_buffer_unref(&b); }
};

struct PlacedSample
{
    int64_t offset;
    size_t track;
    size_t index;
};

uint32_t readBe32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The first box of bytes written by a muxer's header: the file type.
std::vector<uint8_t> firstBox(const std::vector<uint8_t> &bytes)
{
    if (bytes.size() < 8 || std::memcmp(bytes.data() + 4, "ftyp", 4) != 0)
        return {};
    const uint32_t size = readBe32(bytes.data());
    return size >= 8 && size <= bytes.size() ? std::vector<uint8_t>(bytes.begin(), bytes.begin() + size)
                                             : std::vector<uint8_t>();
}

class Fd
{
public:
    explicit Fd(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CLOEXEC))
    { }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

    bool writeAt(int64_t offset, const void *data, size_t size) const
    {
        const auto *p = static_cast<const uint8_t *>(data);
        while (size > 0) {
            const ssize_t n = ::pwrite(m_fd, p, size, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= size_t(n);
            offset += n;
        }
        return true;
    }

private:
    int m_fd;
};

} // namespace

KsMp4Finisher::Result KsMp4Finisher::fail(int errnum)
{
    m_errnum = errnum != 0 ? errnum : EIO;
    return Failed;
}

KsMp4Finisher::Result KsMp4Finisher::finish(const std::string &path)
{
    m_errnum = 0;
    m_fragments = 0;
    m_seconds = 0;
    KsMp4Layout layout;
    errno = 0;
    if (!layout.read(path))
        return fail(errno);
    if (!layout.fragmented())
        return layout.finished() ? AlreadyFinished : NothingComplete;
    if (layout.fragments().empty())
        return NothingComplete;
    // On a full disk the index may not fit behind the whole fragments (cutting the torn last one
    // freed too little): each further fragment given up, a key-frame interval of the recording,
    // makes room for it, so the rest stays playable and can be listed.
    for (;;) {
        std::vector<uint8_t> fileType;
        std::vector<uint8_t> index;
        m_seconds = 0;
        if (!buildIndex(layout, fileType, index))
            return fail(EINVAL);
        errno = 0;
        if (rewrite(path, layout, fileType, index))
            break;
        const int err = errno;
        const bool noRoom = err == ENOSPC || err == EDQUOT || err == EFBIG;
        if (!noRoom || layout.fragments().size() <= 1)
            return fail(err);
        qWarning() << "KsMp4Finisher: no room for the index; the last whole fragment is given up";
        layout.dropLastFragment();
    }
    m_fragments = layout.fragments().size();
    return Finished;
}

bool KsMp4Finisher::buildIndex(const KsMp4Layout &layout, std::vector<uint8_t> &fileType, std::vector<uint8_t> &index)
{
    // The streams as the initial index describes them (codec, its configuration, time scale).
    MemoryInput memory { &layout.initialIndex(), 0 };
    IoPtr inIo = makeIo(&memory, false, &MemoryInput::read, &MemoryInput::seek);
    AVFormatContext *rawIn = avformat_alloc_context();
    if (!inIo || !rawIn) {
        avformat_free_context(rawIn);
        return false;
    }
    rawIn->pb = inIo.get();
    rawIn->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&rawIn, nullptr, av_find_input_format("mp4"), nullptr) < 0) {
        qWarning() << "KsMp4Finisher: the initial index does not read";
        return false; // frees the context
    }
    std::unique_ptr<AVFormatContext, InputDeleter> in(rawIn);

    PlacedOutput placed;
    IoPtr outIo = makeIo(&placed, true, &PlacedOutput::write, &PlacedOutput::seek);
    AVFormatContext *rawOut = nullptr;
    if (!outIo || avformat_alloc_output_context2(&rawOut, nullptr, "mp4", nullptr) < 0 || !rawOut)
        return false;
    std::unique_ptr<AVFormatContext, OutputDeleter> out(rawOut);
    out->pb = outIo.get();
    out->flags |= AVFMT_FLAG_CUSTOM_IO;

    // Output stream i is the file's track of the same place in the initial index.
    const auto &tracks = layout.tracks();
    std::vector<int> streamOf(tracks.size(), -1);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream *src = in->streams[i];
        AVStream *dst = avformat_new_stream(out.get(), nullptr);
        if (!dst || avcodec_parameters_copy(dst->codecpar, src->codecpar) < 0)
            return false;
        dst->codecpar->codec_tag = 0;
        // The initial index does not say it; the writer's streams carry AAC's 1024.
        if (dst->codecpar->codec_id == AV_CODEC_ID_AAC && dst->codecpar->frame_size == 0)
            dst->codecpar->frame_size = 1024;
        dst->time_base = src->time_base;
        for (size_t t = 0; t < tracks.size(); ++t) {
            if (int(tracks[t].id) == src->id)
                streamOf[t] = int(i);
        }
    }
    const int header = avformat_write_header(out.get(), nullptr);
    if (header < 0) {
        qWarning() << "KsMp4Finisher: no index writer:" << header;
        return false;
    }
    fileType = firstBox(placed.head);

    // The muxer takes the samples in file order, each "written" at its own offset.
    std::vector<PlacedSample> order;
    uint32_t largest = 0;
    for (size_t t = 0; t < tracks.size(); ++t) {
        if (streamOf[t] < 0)
            continue;
        for (size_t s = 0; s < tracks[t].samples.size(); ++s) {
            order.push_back({ tracks[t].samples[s].offset, t, s });
            largest = std::max(largest, tracks[t].samples[s].size);
        }
    }
    std::sort(
        order.begin(), order.end(), [](const PlacedSample &a, const PlacedSample &b) { return a.offset < b.offset; });
    // The muxer needs bytes to write, never their content: one zeroed buffer serves every sample.
    std::unique_ptr<AVBufferRef, BufferDeleter> zeros(av_buffer_allocz(std::max<uint32_t>(largest, 1)));
    std::unique_ptr<AVPacket, PacketDeleter> pkt(av_packet_alloc());
    if (!zeros || !pkt)
        return false;
    std::vector<int64_t> lastDts(tracks.size(), INT64_MIN);
    for (const PlacedSample &p : order) {
        const KsMp4Layout::Sample &s = tracks[p.track].samples[p.index];
        // A stamp that does not go forward (an older writer's overlapping fragments) cannot be
        // indexed; its bytes stay in the file unseen.
        if (s.dts <= lastDts[p.track])
            continue;
        lastDts[p.track] = s.dts;
        const AVStream *src = in->streams[streamOf[p.track]];
        AVStream *dst = out->streams[streamOf[p.track]];
        av_packet_unref(pkt.get());
        pkt->buf = av_buffer_ref(zeros.get());
        if (!pkt->buf)
            return false;
        pkt->data = pkt->buf->data;
        pkt->size = int(s.size);
        pkt->stream_index = dst->index;
        // On the recording's time line again, as the writer's edit list had it: the index
        // written here gets its own edit lists from these stamps.
        const int64_t shift = tracks[p.track].startShift;
        pkt->dts = s.dts + shift;
        pkt->pts = s.dts + s.compositionOffset + shift;
        pkt->duration = s.duration;
        pkt->flags = s.key ? AV_PKT_FLAG_KEY : 0;
        av_packet_rescale_ts(pkt.get(), src->time_base, dst->time_base);
        m_seconds = std::max(m_seconds, double(s.dts + shift + s.duration) * av_q2d(src->time_base));
        const int written = avio_seek(out->pb, p.offset, SEEK_SET) < 0 ? -1 : av_write_frame(out.get(), pkt.get());
        if (written < 0) {
            qWarning() << "KsMp4Finisher: sample refused:" << written << "track" << p.track << "index" << p.index
                       << "dts" << s.dts << "offset" << s.compositionOffset;
            return false;
        }
    }
    // The index goes right behind the last whole fragment.
    placed.indexAt = layout.completeEnd();
    if (avio_seek(out->pb, placed.indexAt, SEEK_SET) < 0 || av_write_trailer(out.get()) < 0) {
        qWarning() << "KsMp4Finisher: no index written";
        return false;
    }
    index.swap(placed.index);
    return index.size() >= 8 && readBe32(index.data()) == index.size() && std::memcmp(index.data() + 4, "moov", 4) == 0;
}

bool KsMp4Finisher::rewrite(const std::string &path, const KsMp4Layout &layout, const std::vector<uint8_t> &fileType,
    const std::vector<uint8_t> &index)
{
    Fd fd(path);
    if (fd.get() < 0)
        return false;
    // 1. The index behind the whole fragments (a torn last fragment and an earlier, unfinished
    // attempt go), on the disk before anything of the fragmented form is given up.
    const int64_t end = layout.completeEnd();
    if (::ftruncate(fd.get(), off_t(end)) != 0 || !fd.writeAt(end, index.data(), index.size())
        || ::fdatasync(fd.get()) != 0)
        return false;
    // 2. Fragment headers become free space; a second run still knows them by their content.
    for (const KsMp4Layout::Fragment &f : layout.fragments()) {
        if (!fd.writeAt(f.moofOffset + 4, "skip", 4))
            return false;
    }
    // 3. Last, the initial index: the plain file type, the rest free space. Only when this is
    // written does the file stop reading as fragmented.
    const int64_t header = layout.headerEnd();
    std::vector<uint8_t> head;
    if (!fileType.empty() && int64_t(fileType.size()) + 8 <= header) {
        head = fileType;
        const uint32_t freeSize = uint32_t(header - int64_t(fileType.size()));
        const uint8_t freeBox[8] = { uint8_t(freeSize >> 24), uint8_t(freeSize >> 16), uint8_t(freeSize >> 8),
            uint8_t(freeSize), 'f', 'r', 'e', 'e' };
        head.insert(head.end(), freeBox, freeBox + 8);
        head.resize(size_t(header), 0);
        if (!fd.writeAt(0, head.data(), head.size()))
            return false;
    } else {
        // No room for the plain file type: the initial index alone becomes free space.
        if (!fd.writeAt(layout.initialIndexOffset() + 4, "free", 4))
            return false;
    }
    return ::fdatasync(fd.get()) == 0;
}

} // namespace KsFileModule
