#include "libs/tev-update/hashing_file_writer.h"

#include <algorithm>

namespace Tev::UpdateLibrary {

HashingFileWriter::HashingFileWriter(std::FILE* file) : file(file), thread([this] { run(); })
{
    digest.reset();
}

HashingFileWriter::~HashingFileWriter()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    thread.join();
}

bool HashingFileWriter::take(ByteQueue& bytes)
{
    while (!bytes.is_empty()) {
        if (filling.capacity() < piece_size)
            filling.reserve(piece_size);
        const std::size_t start = filling.size();
        const std::size_t count = std::min<std::size_t>(piece_size - start, bytes.size());
        filling.resize(start + count);
        bytes.pop(filling.data() + start, uint4(count));
        if (filling.size() == piece_size)
            hand_over();
    }
    std::lock_guard<std::mutex> guard(lock);
    return !failed;
}

bool HashingFileWriter::take(const void* bytes, std::size_t count)
{
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (count > 0) {
        if (filling.capacity() < piece_size)
            filling.reserve(piece_size);
        const std::size_t part = std::min(piece_size - filling.size(), count);
        filling.insert(filling.end(), next, next + part);
        next += part;
        count -= part;
        if (filling.size() == piece_size)
            hand_over();
    }
    std::lock_guard<std::mutex> guard(lock);
    return !failed;
}

void HashingFileWriter::hand_over()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return failed || waiting.size() < pieces_in_flight; });
    if (failed) {
        filling.clear();
        return;
    }
    waiting.push_back(std::move(filling));
    filling = Piece();
    if (!spare.empty()) {
        filling = std::move(spare.back());
        spare.pop_back();
    }
    guard.unlock();
    changed.notify_all();
}

bool HashingFileWriter::finish()
{
    if (!filling.empty())
        hand_over();
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return failed || (waiting.empty() && !working); });
    return !failed;
}

StrAsc HashingFileWriter::digest_base64() { return digest.final_base64(); }

void HashingFileWriter::run()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return stopping || !waiting.empty(); });
        if (stopping)
            return;
        Piece piece = std::move(waiting.front());
        waiting.pop_front();
        working = true;
        guard.unlock();
        digest.update(piece.data(), uint4(piece.size()));
        const bool written = std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
        piece.clear();
        guard.lock();
        working = false;
        if (!written) {
            failed = true;
            waiting.clear();
        }
        if (spare.size() < pieces_in_flight)
            spare.push_back(std::move(piece));
        changed.notify_all();
    }
}

} // namespace Tev::UpdateLibrary
