// Kermit transfers, one packet at a time, over a byte stream and a clock that the caller gives.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kermit/packet.h"

// The line to the peer and the time, as the caller provides them.
struct KermitLine {
    std::function<bool(const KermitBytes& bytes)> Write;                 // false when the line failed
    std::function<long(uint8_t* bytes, size_t size, int waitMs)> Read;   // bytes read, 0 when none came
                                                                         // within waitMs, -1 when the line failed
    std::function<int64_t()> NowMs;                                      // a clock in milliseconds
};

// What this side asks for.
struct KermitSettings {
    int BlockCheck = 3;                       // the block check proposed (1, 2 or 3); the peer's answer decides
    int PacketLength = KermitLongestPacket;   // the longest packet this side takes
    int TimeoutSeconds = 5;                   // how long to wait for a packet before the peer says otherwise
    int RetryLimit = 10;                      // tries of one packet before giving up
    int InitRetryLimit = 5;                   // tries of a send's first packet: no answer is told sooner
    bool Parity = false;                      // the line has parity: bytes with the 8th bit go prefixed
    bool Repeat = true;                       // offer repeat counts
    int FirstWaitSeconds = 60;                // receiving without a request: how long to wait for the sender
    size_t LargestFile = 8u << 20;            // the largest file taken in
};

// How a transfer ended.
enum class KermitOutcome : uint8_t {
    Done,             // every file went (or came) through
    NoAnswer,         // the peer never answered
    TooManyRetries,   // the peer answered, then a packet failed RetryLimit times
    PeerError,        // the peer sent an error packet; Message holds its text
    Protocol,         // the peer sent something out of order, or a file too large; Message says what
    LineFailed,       // reading or writing the line failed
};
struct KermitResult {
    KermitOutcome Outcome = KermitOutcome::Done;   // how it ended
    std::string Message;                           // the peer's error text, or what went wrong
};

// How far a file has gone.
struct KermitProgress {
    std::string Name;   // the file's name as sent
    size_t Done = 0;    // bytes sent or received so far
    size_t Total = 0;   // the file's size, 0 when the receiver does not know it
};
using KermitProgressFunction = std::function<void(const KermitProgress& progress)>;

// A file to send: its name on the other side and its bytes.
struct KermitOutgoing {
    std::string Name;    // the name sent in the file header
    KermitBytes Bytes;   // the file's bytes, sent unchanged
};
// Sends the files to a receiver or server, then ends the batch.
KermitResult KermitSend(const KermitLine& line, const KermitSettings& settings,
                        const std::vector<KermitOutgoing>& files, const KermitProgressFunction& progress);

// Where received files go.
struct KermitSink {
    std::function<bool(const std::string& name)> Accept;                     // false: the file is taken and dropped
    std::function<void(const std::string& name, KermitBytes& bytes)> Keep;   // a file that came whole
};
// Receives files until the sender ends the batch. With a request, first asks the peer's server
// for that file (GET); without one, waits up to FirstWaitSeconds for a sender.
KermitResult KermitReceive(const KermitLine& line, const KermitSettings& settings, const std::string& request,
                           const KermitSink& sink, const KermitProgressFunction& progress);
