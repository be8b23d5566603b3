// A line in memory with a simulated clock, and scripted Kermit peers with faults to inject.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kermit/transfer.h"

// What a peer does to one of its packets.
enum class Fault : uint8_t {
    None,
    Lose,        // the packet never arrives
    Corrupt,     // a check character is wrong
    Duplicate,   // it arrives twice
    Nak,         // a receiver answers NAK instead of ACK
    Error,       // an error packet instead
    Cut,         // its last bytes are lost
};

// The line and clock the engine is given; the peer answers each write.
struct MemoryLine {
    int64_t Now = 0;                                // the simulated clock, in ms
    KermitBytes ToEngine;                           // bytes the engine has yet to read
    std::function<void(const KermitBytes&)> Peer;   // hears what the engine writes
    std::vector<KermitBytes> Written;               // every write of the engine
    KermitLine Line()
    {
        KermitLine line;
        line.Write = [this](const KermitBytes& bytes) {
            Written.push_back(bytes);
            if (Peer)
                Peer(bytes);
            return true;
        };
        line.Read = [this](uint8_t* bytes, size_t size, int waitMs) -> long {
            if (ToEngine.empty()) {
                Now += waitMs;
                return 0;
            }
            size_t count = std::min(size, ToEngine.size());
            std::copy(ToEngine.begin(), ToEngine.begin() + static_cast<long>(count), bytes);
            ToEngine.erase(ToEngine.begin(), ToEngine.begin() + static_cast<long>(count));
            Now += 1;
            return static_cast<long>(count);
        };
        line.NowMs = [this] { return Now; };
        return line;
    }
};

// The parts both scripted peers share: packets in, packets out with faults.
struct ScriptedPeerBase {
    MemoryLine& Wire;                    // the line to the engine
    KermitInit Init;                     // the peer's Send-Init fields
    std::map<int, Fault> Faults;         // by the number of the peer's packet, from 0
    int Check = 1;                       // the block check in force
    KermitPrefixes Sending, Receiving;   // the data prefixes each way
    KermitBytes Pending;                 // bytes from the engine not yet taken
    KermitBytes Last;                    // the last packet sent, clean, for a resend
    int Packets = 0;                     // packets sent so far
    std::vector<KermitPacket> Heard;     // good packets from the engine
    int BadHeard = 0;                    // bad packets from the engine

    explicit ScriptedPeerBase(MemoryLine& wire) : Wire(wire) {}
    void Emit(uint8_t type, int sequence, const KermitBytes& data, int check);
    void Transmit(const KermitBytes& clean);   // sends a packet's bytes, with the fault of its number
    void Agree(const KermitInit& mine, const KermitInit& theirs);
    // Feeds bytes; calls take for each packet (good) or with null (bad).
    void Take(const KermitBytes& bytes, const std::function<void(const KermitPacket*)>& take);
};

// A receiver that keeps the files it is sent.
struct ScriptedReceiver : ScriptedPeerBase {
    int Expected = 0;                                         // the next sequence number
    std::vector<std::pair<std::string, KermitBytes>> Files;   // files received whole
    std::vector<KermitBytes> DataFields;                      // data fields of the D packets, as sent
    bool Ended = false;                                       // the break packet came
    bool SkipFiles = false;                                   // answers every data packet with X
    explicit ScriptedReceiver(MemoryLine& wire);
};

// A sender of files, started by the engine's first NAK or request.
struct ScriptedSender : ScriptedPeerBase {
    std::vector<std::pair<uint8_t, KermitBytes>> Script;   // packets to send (data unencoded for F, D)
    size_t Next = 0;                                       // the packet being sent
    std::string Requested;                                 // the name of a GET request
    bool Started = false;                                  // the first packet is out
    ScriptedSender(MemoryLine& wire, const std::vector<KermitOutgoing>& files, int dataPerPacket);
};
