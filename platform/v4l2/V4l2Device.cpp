/*
 * Drives one V4L2 capture device through ioctls on a nonblocking descriptor. open checks that the
 * device can capture and stream, then builds the object with an eventfd used to wake the capture
 * thread. A stream runs through prepare, which maps the driver's buffers, and start, which queues
 * them all, turns streaming on and runs run on its own thread. It ends with stop, which wakes and
 * joins that thread before turning streaming off; start calls prepare itself. run hands each
 * filled buffer to the sample handler in place and then queues it again.
 */
#include "V4l2Device.h"

#include "V4l2PixelFormat.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

namespace {

// Enough to keep the driver filling while one buffer is being converted.
constexpr unsigned kBufferCount = 4;

// Maps errno values onto VideoResult so callers can tell a busy or vanished device from an
// unsupported request; anything else becomes Failed.
VideoResult fromErrno(int err)
{
    switch (err) {
    case EBUSY:
        return VideoResult::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return VideoResult::NotFound;
    case EINVAL:
    case ENOTTY:
        return VideoResult::Unsupported;
    default:
        return VideoResult::Failed;
    }
}

uint32_t controlId(VideoControl control)
{
    switch (control) {
    case VideoControl::Brightness:
        return V4L2_CID_BRIGHTNESS;
    case VideoControl::Contrast:
        return V4L2_CID_CONTRAST;
    case VideoControl::Saturation:
        return V4L2_CID_SATURATION;
    }
    // Reached only for a value outside the enum, which then reads as brightness.
    return V4L2_CID_BRIGHTNESS;
}

} // namespace

VideoResult V4l2Device::open(const QString &path, std::unique_ptr<IVideoDevice> *device)
{
    // Nonblocking so that VIDIOC_DQBUF answers EAGAIN instead of waiting when poll woke without a
    // ready buffer.
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) {
        const int err = errno;
        qWarning() << "V4l2Device::open" << path << strerror(err);
        return fromErrno(err);
    }
    v4l2_capability cap;
    memset(&cap, 0, sizeof cap);
    if (ioctl(fd.get(), VIDIOC_QUERYCAP, &cap) < 0)
        return fromErrno(errno);
    // When the driver fills device_caps, it describes this node alone; capabilities may cover the
    // whole physical device.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return VideoResult::Unsupported;
    // Nonblocking so that start can drain stale wake-ups without stalling.
    UniqueFd stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd.valid())
        return VideoResult::Failed;
    std::unique_ptr<V4l2Device> dev(new V4l2Device(std::move(fd), path));
    dev->m_stopFd = std::move(stopFd);
    *device = std::move(dev);
    return VideoResult::Ok;
}

V4l2Device::V4l2Device(UniqueFd fd, QString path)
    : m_fd(std::move(fd))
    , m_path(std::move(path))
{ }

V4l2Device::~V4l2Device()
{
    // Stops streaming before unmapping, so the capture thread no longer reads the buffers.
    stop();
    releaseBuffers();
}

int V4l2Device::xioctl(unsigned long request, void *arg) const
{
    int r;
    do {
        // Retries calls that a signal interrupted; any other failure is returned with errno
        // intact.
        r = ioctl(m_fd.get(), request, arg);
    } while (r < 0 && errno == EINTR);
    return r;
}

VideoResult V4l2Device::formats(std::vector<VideoFormat> *out)
{
    out->clear();
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc desc;
        memset(&desc, 0, sizeof desc);
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The driver ends the list with an error once the index passes the last format.
        if (xioctl(VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        addSizes(desc.pixelformat, out);
    }
    // The list stays empty when no format enumerated a size.
    return out->empty() ? VideoResult::Unsupported : VideoResult::Ok;
}

void V4l2Device::addSizes(uint32_t pixelFormat, std::vector<VideoFormat> *out)
{
    VideoFormat base;
    V4l2PixelFormat::describe(pixelFormat, &base);
    for (uint32_t i = 0;; ++i) {
        v4l2_frmsizeenum size;
        memset(&size, 0, sizeof size);
        size.index = i;
        size.pixel_format = pixelFormat;
        if (xioctl(VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            base.width = int(size.discrete.width);
            base.height = int(size.discrete.height);
            addIntervals(base, out);
        } else {
            // Step-wise sizes: offer the largest and the smallest; the driver adjusts the rest.
            base.width = int(size.stepwise.max_width);
            base.height = int(size.stepwise.max_height);
            addIntervals(base, out);
            base.width = int(size.stepwise.min_width);
            base.height = int(size.stepwise.min_height);
            addIntervals(base, out);
            // Step-wise sizes come as a single entry, so enumeration ends here.
            break;
        }
    }
}

void V4l2Device::addIntervals(const VideoFormat &base, std::vector<VideoFormat> *out)
{
    const size_t before = out->size();
    for (uint32_t i = 0;; ++i) {
        v4l2_frmivalenum ival;
        memset(&ival, 0, sizeof ival);
        ival.index = i;
        ival.pixel_format = base.deviceFourcc;
        ival.width = uint32_t(base.width);
        ival.height = uint32_t(base.height);
        if (xioctl(VIDIOC_ENUM_FRAMEINTERVALS, &ival) < 0)
            break;
        // Each interval becomes its own entry, with size and pixel format copied from base.
        VideoFormat f = base;
        if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            f.intervalNum = ival.discrete.numerator;
            f.intervalDen = ival.discrete.denominator;
            out->push_back(f);
        } else {
            f.intervalNum = ival.stepwise.min.numerator; // the fastest rate
            f.intervalDen = ival.stepwise.min.denominator;
            out->push_back(f);
            // A step-wise or continuous interval range is reported once, at its shortest interval.
            break;
        }
    }
    if (out->size() == before)
        out->push_back(base); // no interval list: the rate is left to the driver
}

VideoResult V4l2Device::setFormat(const VideoFormat &format)
{
    v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = uint32_t(format.width);
    fmt.fmt.pix.height = uint32_t(format.height);
    fmt.fmt.pix.pixelformat = format.deviceFourcc;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may adjust the size or pixel format instead of failing; currentFormat reads back
    // what it chose.
    if (xioctl(VIDIOC_S_FMT, &fmt) < 0) {
        const int err = errno;
        qWarning() << "V4l2Device::setFormat" << m_path << strerror(err);
        return fromErrno(err);
    }
    // A zero numerator or denominator leaves the rate to the driver. A refused rate is only
    // logged, and setFormat still succeeds.
    if (format.intervalNum && format.intervalDen) {
        v4l2_streamparm parm;
        memset(&parm, 0, sizeof parm);
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parm.parm.capture.timeperframe.numerator = format.intervalNum;
        parm.parm.capture.timeperframe.denominator = format.intervalDen;
        if (xioctl(VIDIOC_S_PARM, &parm) < 0)
            qDebug() << "V4l2Device::setFormat"
                     << "frame interval refused:" << strerror(errno);
    }
    return VideoResult::Ok;
}

VideoResult V4l2Device::prepare()
{
    // Already mapped: a second call keeps the existing buffers.
    if (!m_buffers.empty())
        return VideoResult::Ok;
    v4l2_requestbuffers req;
    memset(&req, 0, sizeof req);
    req.count = kBufferCount;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    if (xioctl(VIDIOC_REQBUFS, &req) < 0) {
        const int err = errno;
        qWarning() << "V4l2Device::prepare" << m_path << strerror(err);
        return fromErrno(err);
    }
    // The driver may grant fewer buffers than asked. All it grants are mapped, and a grant of none
    // is a failure.
    if (req.count == 0)
        return VideoResult::Failed;
    for (uint32_t i = 0; i < req.count; ++i) {
        v4l2_buffer buf;
        memset(&buf, 0, sizeof buf);
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(VIDIOC_QUERYBUF, &buf) < 0) {
            releaseBuffers();
            return VideoResult::Failed;
        }
        // Each buffer is mapped shared at the offset the driver gives, so run reads frames without
        // copying.
        void *p = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd.get(), buf.m.offset);
        if (p == MAP_FAILED) {
            releaseBuffers();
            return VideoResult::Failed;
        }
        m_buffers.push_back({ p, buf.length });
    }
    return VideoResult::Ok;
}

void V4l2Device::releaseBuffers()
{
    if (m_buffers.empty())
        return;
    for (const Buffer &b : m_buffers)
        munmap(b.start, b.length);
    m_buffers.clear();
    v4l2_requestbuffers req;
    memset(&req, 0, sizeof req);
    // A count of zero asks the driver to free its buffers, after the mappings are gone.
    req.count = 0;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    xioctl(VIDIOC_REQBUFS, &req);
}

VideoResult V4l2Device::currentFormat(VideoFormat *out)
{
    v4l2_format fmt;
    memset(&fmt, 0, sizeof fmt);
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_G_FMT, &fmt) < 0)
        return fromErrno(errno);
    VideoFormat f;
    V4l2PixelFormat::describe(fmt.fmt.pix.pixelformat, &f);
    f.width = int(fmt.fmt.pix.width);
    f.height = int(fmt.fmt.pix.height);
    v4l2_streamparm parm;
    memset(&parm, 0, sizeof parm);
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // If the rate cannot be read, the interval keeps whatever describe set.
    if (xioctl(VIDIOC_G_PARM, &parm) == 0) {
        f.intervalNum = parm.parm.capture.timeperframe.numerator;
        f.intervalDen = parm.parm.capture.timeperframe.denominator;
    }
    *out = f;
    return VideoResult::Ok;
}

VideoResult V4l2Device::start(SampleHandler onSample, EventHandler onEvent)
{
    // A second start while streaming keeps the running thread and its handlers; the new handlers
    // are dropped.
    if (m_streaming)
        return VideoResult::Ok;
    const VideoResult prepared = prepare();
    if (prepared != VideoResult::Ok)
        return prepared;
    // All mapped buffers are handed to the driver before streaming starts.
    for (uint32_t i = 0; i < m_buffers.size(); ++i) {
        v4l2_buffer buf;
        memset(&buf, 0, sizeof buf);
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        if (xioctl(VIDIOC_QBUF, &buf) < 0) {
            const int err = errno;
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(VIDIOC_STREAMOFF, &type); // takes back the buffers queued so far
            return fromErrno(err);
        }
    }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_STREAMON, &type) < 0) {
        const int err = errno;
        qWarning() << "V4l2Device::start" << m_path << strerror(err);
        xioctl(VIDIOC_STREAMOFF, &type);
        return fromErrno(err);
    }
    uint64_t drain;
    // Empties the eventfd counter so that a wake left over from an earlier stop cannot end the new
    // thread at once.
    while (read(m_stopFd.get(), &drain, sizeof drain) > 0) { }
    // Set before the thread starts. It stays true if run ends on its own, until stop joins the
    // finished thread.
    m_streaming = true;
    m_thread = std::thread(&V4l2Device::run, this, std::move(onSample), std::move(onEvent));
    return VideoResult::Ok;
}

void V4l2Device::run(SampleHandler onSample, EventHandler onEvent)
{
    pthread_setname_np(pthread_self(), "V4l2Capture");
    pollfd fds[2] = { { m_fd.get(), POLLIN, 0 }, { m_stopFd.get(), POLLIN, 0 } };
    for (;;) {
        // Waits without a timeout for a frame or a stop request.
        const int n = poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (onEvent)
                onEvent(errno);
            return;
        }
        // The stop event is checked before the device, so a ready frame is not delivered once stop
        // has been asked for.
        if (fds[1].revents)
            return; // stop requested
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            if (onEvent)
                onEvent(ENODEV); // unplugged
            return;
        }
        v4l2_buffer buf;
        memset(&buf, 0, sizeof buf);
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(VIDIOC_DQBUF, &buf) < 0) {
            // poll can report readable without a dequeuable buffer; the loop then waits again.
            if (errno == EAGAIN)
                continue;
            if (onEvent)
                onEvent(errno);
            return;
        }
        // Buffers with an out-of-range index, the error flag or no data are not delivered, but
        // they are still requeued below.
        if (buf.index < m_buffers.size() && !(buf.flags & V4L2_BUF_FLAG_ERROR) && buf.bytesused > 0) {
            // bytesused is clamped to the mapping so that the handler never reads past it.
            const uint32_t used = std::min<uint32_t>(buf.bytesused, uint32_t(m_buffers[buf.index].length));
            onSample(static_cast<const uint8_t *>(m_buffers[buf.index].start), int(used));
        }
        // Requeued only after the handler returns, which is why the handler's pointer is valid
        // only during the call.
        xioctl(VIDIOC_QBUF, &buf);
    }
}

VideoResult V4l2Device::stop()
{
    if (!m_streaming)
        return VideoResult::Ok;
    const uint64_t one = 1;
    // Writing 1 to the eventfd makes it readable, which ends run's poll.
    if (write(m_stopFd.get(), &one, sizeof one) < 0)
        qWarning() << "V4l2Device::stop"
                   << "wake failed:" << strerror(errno);
    if (m_thread.joinable())
        m_thread.join();
    m_streaming = false;
    // STREAMOFF runs only after the join, so the thread is never dequeuing while the driver takes
    // the buffers back.
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(VIDIOC_STREAMOFF, &type) < 0)
        return fromErrno(errno);
    return VideoResult::Ok;
}

VideoResult V4l2Device::queryControl(VideoControl control, VideoControlRange *range)
{
    v4l2_queryctrl q;
    memset(&q, 0, sizeof q);
    q.id = controlId(control);
    if (xioctl(VIDIOC_QUERYCTRL, &q) < 0)
        return fromErrno(errno);
    // A control that the driver lists as disabled counts as unsupported.
    if (q.flags & V4L2_CTRL_FLAG_DISABLED)
        return VideoResult::Unsupported;
    range->minimum = q.minimum;
    range->maximum = q.maximum;
    range->step = q.step;
    range->defaultValue = q.default_value;
    range->flags = int(q.flags);
    return VideoResult::Ok;
}

VideoResult V4l2Device::getControl(VideoControl control, int *value)
{
    v4l2_control c;
    memset(&c, 0, sizeof c);
    c.id = controlId(control);
    if (xioctl(VIDIOC_G_CTRL, &c) < 0)
        return fromErrno(errno);
    *value = c.value;
    return VideoResult::Ok;
}

VideoResult V4l2Device::setControl(VideoControl control, int value)
{
    v4l2_control c;
    memset(&c, 0, sizeof c);
    c.id = controlId(control);
    c.value = value;
    if (xioctl(VIDIOC_S_CTRL, &c) < 0)
        return fromErrno(errno);
    return VideoResult::Ok;
}
