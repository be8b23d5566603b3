// Scripted Kermit peers for the engine's tests: a receiver and a sender, with injected faults.
#include "kermit/scripted_peer.h"

// Plays the far end of a Kermit line in memory, as a receiver or as a sender, and damages its own
// packets on request. The engine's write calls Wire.Peer, which hands the bytes to Take; Take cuts
// them into packets and calls the peer's handler, and the handler answers through Emit and
// Transmit into Wire.ToEngine, all before the write returns. Emit keeps the undamaged packet in
// Last, so a resend is free of the earlier fault. The handlers capture this, so a peer must stay
// at its address while the engine writes.
void ScriptedPeerBase::Emit(uint8_t type, int sequence, const KermitBytes& data, int check)
{
    Last = EncodePacket({type, sequence % 64, data}, check, 13);
    Transmit(Last);
}

void ScriptedPeerBase::Transmit(const KermitBytes& clean)
{
    // A resend takes a new number too, so a fault set for packet 3 hits that one transmission and
    // the repeat goes out as number 4.
    auto found = Faults.find(Packets++);
    Fault fault = found == Faults.end() ? Fault::None : found->second;
    KermitBytes bytes = clean;
    switch (fault) {
    case Fault::Lose: return;
    // The last byte is the line end 13, so this is the last check character; writing '!', or '"'
    // where it was '!' already, makes it differ whatever it was.
    case Fault::Corrupt: bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == '!' ? '"' : '!'; break;
    case Fault::Duplicate: bytes.insert(bytes.end(), clean.begin(), clean.end()); break;
    case Fault::Error: {
        std::string text = "Disk full";
        bytes = EncodePacket({'E', UnChar(clean[2]), KermitBytes(text.begin(), text.end())}, Check, 13);
        break;
    }
    // Drops the three bytes before the line end and keeps the line end, so the packet still looks
    // finished but is too short for its length field.
    case Fault::Cut: bytes.erase(bytes.end() - 4, bytes.end() - 1); break;
    case Fault::None:
    case Fault::Nak: break;
    }
    Wire.ToEngine.insert(Wire.ToEngine.end(), bytes.begin(), bytes.end());
}

void ScriptedPeerBase::Agree(const KermitInit& mine, const KermitInit& theirs)
{
    uint8_t eighth = AgreedEighthBit(mine.EighthBit, theirs.EighthBit);
    uint8_t repeat = AgreedRepeat(mine.Repeat, theirs.Repeat);
    // Each side quotes control characters with its own prefix, while the eighth-bit and repeat
    // prefixes are agreed and hold both ways.
    Sending = {mine.ControlPrefix, eighth, repeat};
    Receiving = {theirs.ControlPrefix, eighth, repeat};
}

void ScriptedPeerBase::Take(const KermitBytes& bytes, const std::function<void(const KermitPacket*)>& take)
{
    Pending.insert(Pending.end(), bytes.begin(), bytes.end());
    for (;;) {
        KermitPacket packet;
        PacketRead read = TakePacket(Pending, Check, packet);
        if (read == PacketRead::Incomplete)
            return;
        if (read == PacketRead::Bad) {
            ++BadHeard;
            take(nullptr);
        } else {
            Heard.push_back(packet);
            take(&packet);
        }
    }
}

ScriptedReceiver::ScriptedReceiver(MemoryLine& wire) : ScriptedPeerBase(wire)
{
    Wire.Peer = [this](const KermitBytes& bytes) {
        Take(bytes, [this](const KermitPacket* packet) {
            if (packet == nullptr) {
                Emit('N', Expected, {}, Check);
                return;
            }
            // A repeat of the packet before the expected one means that its answer did not get
            // through: the last answer goes out again and nothing is stored twice. Adding 63 steps
            // back without going negative: with Expected 0 the previous number is 63.
            if (packet->Sequence == (Expected + 63) % 64 && !Last.empty()) {
                Transmit(Last);
                return;
            }
            if (packet->Sequence != Expected || packet->Type == 'E')
                return;
            // Looks at the number the reply is about to take. Expected does not move, so the
            // engine's repeat is then taken as the new packet.
            auto found = Faults.find(Packets);
            if (found != Faults.end() && found->second == Fault::Nak) {
                Faults.erase(found);
                Emit('N', Expected, {}, Check);
                return;
            }
            KermitBytes reply;
            int check = Check;
            switch (packet->Type) {
            case 'S':
                reply = EncodeInit(Init);
                // The answer to Send-Init still uses the one-character check; the check named in
                // Init holds from the next packet on.
                check = 1;
                Agree(Init, DecodeInit(packet->Data));
                Check = Init.CheckType;
                break;
            case 'F': {
                KermitBytes name;
                DecodeData(packet->Data, Receiving, name);
                Files.push_back({std::string(name.begin(), name.end()), {}});
                break;
            }
            case 'D':
                DataFields.push_back(packet->Data);
                DecodeData(packet->Data, Receiving, Files.back().second);
                if (SkipFiles)
                    reply = {'X'};
                break;
            case 'Z':
                if (!packet->Data.empty() && packet->Data[0] == 'D')
                    Files.pop_back();
                break;
            case 'B': Ended = true; break;
            default: break;
            }
            Emit('Y', Expected, reply, check);
            Expected = (Expected + 1) % 64;
        });
    };
}

ScriptedSender::ScriptedSender(MemoryLine& wire, const std::vector<KermitOutgoing>& files, int dataPerPacket)
    : ScriptedPeerBase(wire)
{
    Script.push_back({'S', {}});
    for (const KermitOutgoing& file : files) {
        Script.push_back({'F', KermitBytes(file.Name.begin(), file.Name.end())});
        for (size_t i = 0; i < file.Bytes.size(); i += static_cast<size_t>(dataPerPacket)) {
            size_t end = std::min(file.Bytes.size(), i + static_cast<size_t>(dataPerPacket));
            Script.push_back({'D', KermitBytes(file.Bytes.begin() + static_cast<long>(i),
                                               file.Bytes.begin() + static_cast<long>(end))});
        }
        Script.push_back({'Z', {}});
    }
    Script.push_back({'B', {}});
    auto send = [this] {
        Started = true;
        auto [type, raw] = Script[Next];
        if (type == 'S') {
            Emit('S', 0, EncodeInit(Init), 1);
            return;
        }
        KermitBytes field;
        if (!raw.empty())
            EncodeData(raw.data(), raw.size(), 0, 1000, Sending, field);
        Emit(type, static_cast<int>(Next), field, Check);
    };
    Wire.Peer = [this, send](const KermitBytes& bytes) {
        Take(bytes, [this, send](const KermitPacket* packet) {
            if (packet == nullptr || Next >= Script.size())
                return;
            int current = static_cast<int>(Next % 64);
            if (packet->Type == 'R' || (packet->Type == 'N' && !Started)) {
                if (packet->Type == 'R') {
                    KermitBytes name;
                    DecodeData(packet->Data, Receiving, name);
                    Requested.assign(name.begin(), name.end());
                }
                send();
                return;
            }
            // A NAK for the following packet says that the current one arrived, as the receiver
            // already waits for the next: with current 63 that is NAK 0.
            bool acknowledged = (packet->Type == 'Y' && packet->Sequence == current) ||
                                (packet->Type == 'N' && packet->Sequence == (current + 1) % 64);
            if (packet->Type == 'N' && !acknowledged) {
                Transmit(Last);
                return;
            }
            if (!acknowledged)
                return;
            // The agreed prefixes and check must be in place before send runs below, which encodes
            // the file name with them.
            if (Next == 0) {
                KermitInit theirs = DecodeInit(packet->Data);
                Agree(Init, theirs);
                Check = theirs.CheckType;
            }
            if (++Next < Script.size())
                send();
        });
    };
}
