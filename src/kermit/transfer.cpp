// Kermit sender and receiver: Send-Init exchange, file, data, end-of-file and break packets,
// acknowledgements, retries with a limit, timeouts and error packets, stop and wait.
#include "kermit/transfer.h"

#include <algorithm>

namespace {

// The state of one side of a link.
struct Link {
    const KermitLine& Line;                // the byte stream and the clock
    const KermitSettings& Settings;        // what this side asked for
    KermitBytes Pending;                   // bytes read and not yet taken as a packet
    int Check = 1;                         // the block check in force
    int WaitMs = 5000;                     // how long to wait for the peer's next packet
    int MaxLength = KermitLongestPacket;   // the longest packet the peer takes
    uint8_t EndOfLine = 13;                // the byte the peer wants after each packet
    int Padding = 0;                       // pad characters the peer wants before each packet
    uint8_t PadChar = 0;                   // the peer's pad character
    KermitPrefixes Sending;                // prefixes of the data this side sends
    KermitPrefixes Receiving;              // prefixes of the data the peer sends
    bool Heard = false;                    // a good packet came from the peer
    KermitBytes LastSent;                  // the last packet sent, for a retry

    Link(const KermitLine& line, const KermitSettings& settings) : Line(line), Settings(settings) {}
};

enum class Got : uint8_t { Packet, Timeout, Bad, Failed };

Got ReadPacket(Link& link, int64_t deadline, KermitPacket& packet)
{
    for (;;) {
        PacketRead read = TakePacket(link.Pending, link.Check, packet);
        if (read == PacketRead::Good) {
            link.Heard = true;
            return Got::Packet;
        }
        if (read == PacketRead::Bad)
            return Got::Bad;
        int64_t left = deadline - link.Line.NowMs();
        if (left <= 0)
            return Got::Timeout;
        uint8_t buffer[512];
        long count = link.Line.Read(buffer, sizeof buffer, static_cast<int>(std::min<int64_t>(left, 1 << 30)));
        if (count < 0)
            return Got::Failed;
        link.Pending.insert(link.Pending.end(), buffer, buffer + count);
    }
}

bool Send(Link& link, uint8_t type, int sequence, const KermitBytes& data)
{
    link.LastSent.assign(static_cast<size_t>(link.Padding), link.PadChar);
    KermitBytes packet = EncodePacket({type, sequence, data}, link.Check, link.EndOfLine);
    link.LastSent.insert(link.LastSent.end(), packet.begin(), packet.end());
    return link.Line.Write(link.LastSent);
}

bool Resend(Link& link)
{
    return link.Line.Write(link.LastSent);
}

// The text of an error packet's data.
std::string TextOf(const Link& link, const KermitBytes& data)
{
    KermitBytes text;
    if (!DecodeData(data, link.Receiving, text))
        text = data;
    return std::string(text.begin(), text.end());
}

// Tells the peer why this side stops; best effort.
KermitResult Fail(Link& link, int sequence, KermitOutcome outcome, const std::string& message)
{
    if (outcome != KermitOutcome::LineFailed && outcome != KermitOutcome::PeerError) {
        std::string text = outcome == KermitOutcome::Protocol ? message : "Too many retries";
        Send(link, 'E', sequence, KermitBytes(text.begin(), text.end()));
    }
    return {outcome, message};
}

KermitInit OwnInit(const KermitSettings& settings)
{
    KermitInit init;
    init.MaxLength = std::clamp(settings.PacketLength, KermitShortestPacket, KermitLongestPacket);
    init.TimeoutSeconds = settings.TimeoutSeconds;
    init.ControlPrefix = KermitControlPrefix;
    init.EighthBit = settings.Parity ? KermitEighthBitPrefix : 'Y';
    init.CheckType = std::clamp(settings.BlockCheck, 1, 3);
    init.Repeat = settings.Repeat ? KermitRepeatPrefix : ' ';
    return init;
}

// Puts in force what the two Send-Init packets agree on.
void Agree(Link& link, const KermitInit& mine, const KermitInit& theirs, int check)
{
    link.MaxLength = theirs.MaxLength;
    // The peer's wish, unless this side was told to wait less: a timeout sooner than the peer's
    // costs a NAK at most.
    if (theirs.TimeoutSeconds > 0)
        link.WaitMs = std::min(theirs.TimeoutSeconds, link.Settings.TimeoutSeconds) * 1000;
    link.EndOfLine = theirs.EndOfLine;
    link.Padding = theirs.Padding;
    link.PadChar = theirs.PadChar;
    uint8_t eighth = AgreedEighthBit(mine.EighthBit, theirs.EighthBit);
    uint8_t repeat = AgreedRepeat(mine.Repeat, theirs.Repeat);
    link.Sending = {mine.ControlPrefix, eighth, repeat};
    link.Receiving = {theirs.ControlPrefix, eighth, repeat};
    link.Check = check;
}

// The sender's side: sends a packet and waits for its acknowledgement, resending on a NAK, a bad
// packet or a timeout. The acknowledgement's data goes to reply.
struct Sender {
    Link& L;               // the link
    int Sequence = 0;      // the sequence number of the next packet
    KermitResult Result;   // how the last exchange failed

    explicit Sender(Link& link) : L(link) {}

    bool Exchange(uint8_t type, const KermitBytes& data, KermitBytes& reply)
    {
        if (!Send(L, type, Sequence, data))
            return Failed(KermitOutcome::LineFailed, "the line cannot be written");
        int tries = 1;
        int64_t deadline = L.Line.NowMs() + L.WaitMs;
        for (;;) {
            KermitPacket packet;
            Got got = ReadPacket(L, deadline, packet);
            if (got == Got::Failed)
                return Failed(KermitOutcome::LineFailed, "the line cannot be read");
            if (got == Got::Packet && packet.Type == 'E')
                return Failed(KermitOutcome::PeerError, TextOf(L, packet.Data));
            if (got == Got::Packet && packet.Type == 'Y' && packet.Sequence == Sequence) {
                reply = packet.Data;
                Sequence = (Sequence + 1) % 64;
                return true;
            }
            // A NAK of the next packet acknowledges this one.
            if (got == Got::Packet && packet.Type == 'N' && packet.Sequence == (Sequence + 1) % 64) {
                reply.clear();
                Sequence = (Sequence + 1) % 64;
                return true;
            }
            if (got == Got::Packet && packet.Type != 'N')
                continue;   // an old acknowledgement: this one may still come
            int limit = type == 'S' ? L.Settings.InitRetryLimit : L.Settings.RetryLimit;
            if (++tries > limit)
                return Failed(L.Heard ? KermitOutcome::TooManyRetries : KermitOutcome::NoAnswer,
                              "no acknowledgement after " + std::to_string(limit) + " tries");
            if (!Resend(L))
                return Failed(KermitOutcome::LineFailed, "the line cannot be written");
            deadline = L.Line.NowMs() + L.WaitMs;
        }
    }

    bool Failed(KermitOutcome outcome, const std::string& message)
    {
        Result = Fail(L, Sequence, outcome, message);
        return false;
    }
};

}   // namespace

KermitResult KermitSend(const KermitLine& line, const KermitSettings& settings,
                        const std::vector<KermitOutgoing>& files, const KermitProgressFunction& progress)
{
    Link link(line, settings);
    link.WaitMs = settings.TimeoutSeconds * 1000;
    Sender sender(link);
    KermitInit mine = OwnInit(settings);
    KermitBytes reply;
    if (!sender.Exchange('S', EncodeInit(mine), reply))
        return sender.Result;
    KermitInit theirs = DecodeInit(reply);
    Agree(link, mine, theirs, theirs.CheckType);
    for (const KermitOutgoing& file : files) {
        KermitBytes field;
        const auto* name = reinterpret_cast<const uint8_t*>(file.Name.data());
        size_t room = static_cast<size_t>(link.MaxLength - 2 - link.Check);
        EncodeData(name, file.Name.size(), 0, room, link.Sending, field);
        if (!sender.Exchange('F', field, reply))
            return sender.Result;
        size_t position = 0;
        bool skipped = false;
        if (progress)
            progress({file.Name, 0, file.Bytes.size()});
        while (position < file.Bytes.size() && !skipped) {
            position += EncodeData(file.Bytes.data(), file.Bytes.size(), position, room, link.Sending, field);
            if (!sender.Exchange('D', field, reply))
                return sender.Result;
            // The receiver may ask to skip this file (X) or the rest of the batch (Z).
            skipped = !reply.empty() && (reply[0] == 'X' || reply[0] == 'Z');
            if (progress)
                progress({file.Name, position, file.Bytes.size()});
        }
        if (!sender.Exchange('Z', skipped ? KermitBytes{'D'} : KermitBytes{}, reply))
            return sender.Result;
    }
    if (!sender.Exchange('B', {}, reply))
        return sender.Result;
    return {};
}

namespace {

// What the receiver waits for.
enum class Stage : uint8_t { Init, File, Data };

}   // namespace

KermitResult KermitReceive(const KermitLine& line, const KermitSettings& settings, const std::string& request,
                           const KermitSink& sink, const KermitProgressFunction& progress)
{
    Link link(line, settings);
    link.WaitMs = settings.TimeoutSeconds * 1000;
    KermitInit mine = OwnInit(settings);
    Stage stage = Stage::Init;
    int expected = 0;
    bool acknowledged = false;   // LastSent is the acknowledgement of the packet before expected
    std::string name;
    bool accepted = false;
    KermitBytes bytes;
    auto nak = [&] {
        acknowledged = false;
        if (stage == Stage::Init && !request.empty())
            return Resend(link);   // the request again
        return Send(link, 'N', expected, {});
    };
    auto ack = [&](const KermitBytes& data) {
        acknowledged = Send(link, 'Y', expected, data);
        expected = (expected + 1) % 64;
        return acknowledged;
    };
    if (!request.empty()) {
        KermitBytes field;
        const auto* text = reinterpret_cast<const uint8_t*>(request.data());
        EncodeData(text, request.size(), 0, static_cast<size_t>(KermitLongestPacket - 3), link.Sending, field);
        if (!Send(link, 'R', 0, field))
            return {KermitOutcome::LineFailed, "the line cannot be written"};
    }
    int64_t firstDeadline = link.Line.NowMs() + int64_t{settings.FirstWaitSeconds} * 1000;
    int tries = 0;
    int64_t deadline = link.Line.NowMs() + link.WaitMs;
    for (;;) {
        KermitPacket packet;
        Got got = ReadPacket(link, deadline, packet);
        if (got == Got::Failed)
            return {KermitOutcome::LineFailed, "the line cannot be read"};
        if (got != Got::Packet) {
            bool waitingForSender = stage == Stage::Init && request.empty() && !link.Heard;
            if (waitingForSender ? link.Line.NowMs() >= firstDeadline : ++tries >= settings.RetryLimit) {
                KermitOutcome outcome = link.Heard ? KermitOutcome::TooManyRetries : KermitOutcome::NoAnswer;
                return Fail(link, expected, outcome,
                            link.Heard ? "no good packet after " + std::to_string(settings.RetryLimit) + " tries"
                                       : "nothing came from the sender");
            }
            if (!nak())
                return {KermitOutcome::LineFailed, "the line cannot be written"};
            deadline = link.Line.NowMs() + link.WaitMs;
            continue;
        }
        if (packet.Type == 'E')
            return {KermitOutcome::PeerError, TextOf(link, packet.Data)};
        if (packet.Sequence != expected) {
            // The packet before, again: its acknowledgement was lost.
            if (acknowledged && packet.Sequence == (expected + 63) % 64) {
                if (++tries >= settings.RetryLimit)
                    return Fail(link, expected, KermitOutcome::TooManyRetries, "the same packet came too many times");
                if (!Resend(link))
                    return {KermitOutcome::LineFailed, "the line cannot be written"};
                deadline = link.Line.NowMs() + link.WaitMs;
            }
            continue;
        }
        tries = 0;
        deadline = link.Line.NowMs() + link.WaitMs;
        bool sent = true;
        if (stage == Stage::Init && packet.Type == 'S') {
            KermitInit theirs = DecodeInit(packet.Data);
            KermitInit answer = mine;
            answer.CheckType = theirs.CheckType;
            sent = ack(EncodeInit(answer));
            Agree(link, answer, theirs, theirs.CheckType);
            stage = Stage::File;
        } else if (stage == Stage::File && packet.Type == 'F') {
            KermitBytes text;
            DecodeData(packet.Data, link.Receiving, text);
            name.assign(text.begin(), text.end());
            accepted = sink.Accept ? sink.Accept(name) : true;
            bytes.clear();
            sent = ack({});
            stage = Stage::Data;
            if (progress && accepted)
                progress({name, 0, 0});
        } else if (stage == Stage::File && (packet.Type == 'X' || packet.Type == 'A')) {
            sent = ack({});
        } else if (stage == Stage::File && packet.Type == 'B') {
            ack({});
            return {};
        } else if (stage == Stage::Data && packet.Type == 'A') {
            sent = ack({});
        } else if (stage == Stage::Data && packet.Type == 'D') {
            if (accepted) {
                if (!DecodeData(packet.Data, link.Receiving, bytes))
                    return Fail(link, expected, KermitOutcome::Protocol, "a data packet ends inside a prefix");
                if (bytes.size() > settings.LargestFile)
                    return Fail(link, expected, KermitOutcome::Protocol,
                                "file larger than " + std::to_string(settings.LargestFile) + " bytes");
                if (progress)
                    progress({name, bytes.size(), 0});
            }
            // A refused file is taken and dropped: asking the sender to skip it (X) makes some
            // senders (G-Kermit) send the next file empty.
            sent = ack({});
        } else if (stage == Stage::Data && packet.Type == 'Z') {
            bool discarded = !packet.Data.empty() && packet.Data[0] == 'D';
            if (accepted && !discarded && sink.Keep)
                sink.Keep(name, bytes);
            sent = ack({});
            stage = Stage::File;
        } else {
            std::string what = "unexpected packet ";
            what += static_cast<char>(packet.Type);
            return Fail(link, expected, KermitOutcome::Protocol, what);
        }
        if (!sent)
            return {KermitOutcome::LineFailed, "the line cannot be written"};
    }
}
