// A download's bytes go to its file and into its SHA-256 on a thread of the
// writer's own, so hashing and the disk overlap the transfer: on the thread
// that receives, the digest in software costs about as much as the TLS
// decryption, and the two otherwise run one after the other.
#pragma once

#include "foundation/byte_queue.h"
#include "foundation/message_digest.h"
#include "foundation/strings.h"

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Tev::UpdateLibrary {

class HashingFileWriter {
public:
    // Bytes are handed over in pieces of this size; at most pieces_in_flight
    // wait for the thread, after which take() waits for the disk.
    static constexpr std::size_t piece_size = 256 * 1024;
    static constexpr std::size_t pieces_in_flight = 8;

    // The file stays the caller's; it must outlive the writer.
    explicit HashingFileWriter(std::FILE* file);
    // Stops the thread; bytes not yet written are dropped.
    ~HashingFileWriter();
    HashingFileWriter(const HashingFileWriter&) = delete;
    HashingFileWriter& operator=(const HashingFileWriter&) = delete;

    // Moves every byte out of the queue towards the file. False once a write
    // has failed (the disk is full or gone): nothing further is written.
    bool take(ByteQueue& bytes);
    bool take(const void* bytes, std::size_t count);
    // Waits until every byte taken is written and hashed; false when a write
    // failed. The digest covers the bytes taken before it.
    bool finish();
    // After a finish that succeeded: the SHA-256 as Base64 text.
    StrAsc digest_base64();

private:
    using Piece = std::vector<unsigned char>;
    void hand_over();
    void run();

    std::FILE* file;
    Sha256Digest digest;   // the thread's alone until finish
    Piece filling;         // the taking thread's alone
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Piece> waiting;
    std::vector<Piece> spare;
    bool working = false;
    bool failed = false;
    bool stopping = false;
    std::thread thread;    // last: starts once the members above exist
};

} // namespace Tev::UpdateLibrary
