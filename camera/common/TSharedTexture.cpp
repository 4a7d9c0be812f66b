/*
 * Shares a frame between processes as a POSIX shared-memory object: a 64-byte header describing
 * the frame, then its pixels. create picks a random free handle that names the object, fills the
 * header and writes the magic last; open checks the header against the size its format implies
 * before mapping the full size. write makes the sequence odd while copying and even after; read
 * keeps a copy only when the count was even and unchanged across it.
 */
#include "TSharedTexture.h"

#include "SharedNames.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <thread>

namespace {

constexpr uint32_t kMagic = 0x58455454; // "TTEX"
// A reader that meets a frame being written waits a little and tries again; writing a frame
// takes about a millisecond, so this bound (50 ms) is met only when the writer has stopped
// halfway (a service that ended while writing).
constexpr int kReadAttempts = 250;
constexpr auto kRetryPause = std::chrono::microseconds(200);

// Read by other processes, so both sides need this layout; only sequence changes after create.
struct Header
{
    uint32_t magic;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t rowPitch;
    std::atomic<uint32_t> sequence;
    uint64_t dataSize;
};
static_assert(std::atomic<uint32_t>::is_always_lock_free, "the sequence is shared between processes");
constexpr size_t kHeaderSize = 64;
static_assert(sizeof(Header) <= kHeaderSize, "header fits its room");

// 1..0x7FFFFFFF is the range open accepts, so handles stay positive and survive the 32-bit cut
// clients make; the mutex serialises the shared generator.
uint32_t newHandle()
{
    static std::mutex mutex;
    static std::mt19937 generator { std::random_device {}() };
    std::lock_guard<std::mutex> lock(mutex);
    return std::uniform_int_distribution<uint32_t>(1, 0x7FFFFFFF)(generator);
}

} // namespace

std::unique_ptr<TSharedTexture> TSharedTexture::create(const TTextureDesc &desc)
{
    const size_t bytes = TTexture2D::byteSizeOf(desc);
    if (bytes == 0)
        return {};
    // Up to 16 handles are tried; a create that fails also moves on to the next one.
    std::unique_ptr<TSharedTexture> texture(new TSharedTexture);
    // A handle already taken (another camera's, or one left by an ended service) is skipped.
    for (int attempt = 0; attempt < 16 && !texture->m_memory.isOpen(); ++attempt) {
        texture->m_handle = newHandle();
        SharedMemory probe;
        if (probe.open(SharedNames::textureName(texture->m_handle), 1, true))
            continue;
        texture->m_memory.create(SharedNames::textureName(texture->m_handle), kHeaderSize + bytes);
    }
    if (!texture->m_memory.isOpen())
        return {};
    texture->m_desc = desc;
    texture->m_desc.staging = false;
    Header *header = new (texture->m_memory.data()) Header;
    header->width = desc.width;
    header->height = desc.height;
    header->format = desc.format;
    header->rowPitch = TTexture2D::rowPitchOf(desc);
    header->dataSize = bytes;
    header->sequence.store(0, std::memory_order_relaxed);
    // The fence keeps the fields from being ordered after the magic, which marks the header
    // complete.
    std::atomic_thread_fence(std::memory_order_release);
    header->magic = kMagic;
    return texture;
}

bool TSharedTexture::write(const TTexture2D &frame)
{
    if (!m_memory.isOpen() || frame.width() != m_desc.width || frame.height() != m_desc.height
        || frame.desc().format != m_desc.format)
        return false;
    Header *header = reinterpret_cast<Header *>(m_memory.data());
    // From 4 the count is 5 during the copy and 6 after; a reader that started at 4 or meets 5
    // tries again.
    const uint32_t sequence = header->sequence.load(std::memory_order_relaxed);
    header->sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    std::memcpy(m_memory.data() + kHeaderSize, frame.data(), frame.byteSize());
    header->sequence.store(sequence + 2, std::memory_order_release);
    return true;
}

std::unique_ptr<TSharedTexture> TSharedTexture::open(uint32_t handle)
{
    if (handle == 0 || handle > 0x7FFFFFFF)
        return {};
    std::unique_ptr<TSharedTexture> texture(new TSharedTexture);
    SharedMemory &memory = texture->m_memory;
    const std::string name = SharedNames::textureName(handle);
    // Header size first: the frame's size is known only from the header.
    if (!memory.open(name, kHeaderSize, true))
        return {};
    const Header *header = reinterpret_cast<const Header *>(memory.data());
    if (header->magic != kMagic)
        return {};
    TTextureDesc desc;
    desc.width = header->width;
    desc.height = header->height;
    desc.format = header->format;
    const size_t bytes = TTexture2D::byteSizeOf(desc);
    // Stated size and pitch must match what width, height and format give, so the copy never
    // reaches past the full mapping checked next.
    if (bytes == 0 || header->dataSize != bytes || header->rowPitch != TTexture2D::rowPitchOf(desc))
        return {};
    // Mapped again at its full size, which the open checks the object really has.
    if (!memory.open(name, kHeaderSize + bytes, true))
        return {};
    texture->m_handle = handle;
    texture->m_desc = desc;
    return texture;
}

bool TSharedTexture::read(TTextureRef &out) const
{
    if (!m_memory.isOpen())
        return false;
    TTextureRef copy;
    copy.attach(TTexture2D::create(m_desc));
    if (!copy)
        return false;
    const Header *header = reinterpret_cast<const Header *>(m_memory.data());
    // An odd count means a write in progress, a changed one a torn copy; both wait 200 µs and
    // retry, and after 250 tries out is left unchanged.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const uint32_t before = header->sequence.load(std::memory_order_acquire);
        if (before & 1) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        std::memcpy(copy->data(), m_memory.data() + kHeaderSize, copy->byteSize());
        std::atomic_thread_fence(std::memory_order_acquire);
        if (header->sequence.load(std::memory_order_relaxed) == before) {
            out = copy;
            return true;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    return false;
}
