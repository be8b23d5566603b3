// Tests of Kermit transfers against scripted peers, with lost, damaged and repeated packets.
#include <gtest/gtest.h>

#include "kermit/scripted_peer.h"

namespace {

// A document-like file: the calculator's header, every byte value, runs of zeros and of text.
KermitBytes SampleFile()
{
    // Makes 8 + 256 + 40 + 120 + 50 = 474 bytes. The long runs are what repeat counts shorten, and
    // the runs of '~' and '#' are made of characters that themselves serve as prefixes, so they
    // must be quoted to come through.
    std::string header = "HPHP48-E";
    KermitBytes bytes(header.begin(), header.end());
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    bytes.insert(bytes.end(), 40, 0);
    bytes.insert(bytes.end(), 120, '~');
    bytes.insert(bytes.end(), 50, '#');
    return bytes;
}

std::vector<KermitOutgoing> SampleFiles()
{
    return {{"DOC", SampleFile()}, {"FONT", KermitBytes(300, 0x5A)}};
}

// The faults numbered from a first packet to a last.
std::map<int, Fault> FaultsFrom(int first, int last, Fault fault)
{
    std::map<int, Fault> faults;
    for (int i = first; i <= last; ++i)
        faults[i] = fault;
    return faults;
}

KermitInit PeerInit(int check)
{
    KermitInit init;
    init.CheckType = check;
    init.Repeat = '~';
    return init;
}

// Sending: the receiver's fields and faults, and how the transfer ends.
struct SendCase {
    const char* Name;              // the case
    KermitInit Peer;               // the receiver's Send-Init answer
    std::map<int, Fault> Faults;   // by the number of the receiver's packet (0: its Send-Init)
    KermitOutcome Outcome;         // how the transfer ends
};

class SendingTo : public testing::TestWithParam<SendCase> {};

// Sends both sample files to a receiver with the case's fields and faults. What the engine reports
// is compared with what the receiver decoded, so an outcome of Done with a lost or doubled piece
// fails.
TEST_P(SendingTo, ScriptedReceiver)
{
    const SendCase& c = GetParam();
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = c.Peer;
    peer.Faults = c.Faults;
    KermitResult result = KermitSend(wire.Line(), {}, SampleFiles(), nullptr);
    EXPECT_EQ(result.Outcome, c.Outcome) << result.Message;
    if (c.Outcome == KermitOutcome::Done) {
        ASSERT_EQ(peer.Files.size(), 2u);
        EXPECT_EQ(peer.Files[0].first, "DOC");
        EXPECT_EQ(peer.Files[0].second, SampleFile());
        EXPECT_EQ(peer.Files[1].first, "FONT");
        EXPECT_EQ(peer.Files[1].second, KermitBytes(300, 0x5A));
        EXPECT_TRUE(peer.Ended);
    }
    // MaxLength bounds the length field, which leaves out the mark, the length itself and the line
    // end, hence 3 more bytes: a limit of 24 allows 27 on the wire.
    for (const KermitBytes& written : wire.Written)
        EXPECT_LE(written.size(), static_cast<size_t>(c.Peer.MaxLength) + 3) << "a packet longer than the peer takes";
}

KermitInit SmallPackets()
{
    // A length of 24 covers sequence, type and three check characters, so 19 are left for data and
    // the files go in many small packets.
    KermitInit init = PeerInit(3);
    init.MaxLength = 24;
    return init;
}

KermitInit EighthBitAsked()
{
    KermitInit init = PeerInit(3);
    init.EighthBit = '&';
    return init;
}

// Number 0 answers the Send-Init, 1 the first file header and 2 the first data packet. Losing
// replies from 3 on breaks a transfer that had begun, which counts as too many retries; losing
// them from 0 on means that the peer was not heard at all, which counts as no answer. A NAK or a
// resend uses up a number, so a second fault in a case falls on a later transmission.
INSTANTIATE_TEST_SUITE_P(
    Kermit, SendingTo,
    testing::Values(
        SendCase{"CheckType1", PeerInit(1), {}, KermitOutcome::Done},
        SendCase{"CheckType2", PeerInit(2), {}, KermitOutcome::Done},
        SendCase{"CheckType3", PeerInit(3), {}, KermitOutcome::Done},
        SendCase{"LostSendInitAnswer", PeerInit(3), {{0, Fault::Lose}}, KermitOutcome::Done},
        SendCase{"LostAck", PeerInit(3), {{3, Fault::Lose}}, KermitOutcome::Done},
        SendCase{"CorruptedAck", PeerInit(1), {{3, Fault::Corrupt}}, KermitOutcome::Done},
        SendCase{"DuplicateAck", PeerInit(3), {{2, Fault::Duplicate}, {4, Fault::Duplicate}}, KermitOutcome::Done},
        SendCase{"CutAck", PeerInit(3), {{2, Fault::Cut}}, KermitOutcome::Done},
        SendCase{"Nak", PeerInit(3), {{3, Fault::Nak}, {5, Fault::Nak}}, KermitOutcome::Done},
        SendCase{"PeerWithSmallerPackets", SmallPackets(), {}, KermitOutcome::Done},
        SendCase{"EighthBitPrefixing", EighthBitAsked(), {}, KermitOutcome::Done},
        SendCase{"ErrorPacket", PeerInit(3), {{2, Fault::Error}}, KermitOutcome::PeerError},
        SendCase{"RetryLimit", PeerInit(3), FaultsFrom(3, 100, Fault::Lose), KermitOutcome::TooManyRetries},
        SendCase{"NoAnswer", PeerInit(3), FaultsFrom(0, 100, Fault::Lose), KermitOutcome::NoAnswer}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(KermitSend, TakesTheCheckAndTheTimeoutFromTheAnswer)
{
    // One reply is lost, so the simulated clock shows one full wait: at least the 2 seconds the
    // peer named, while staying under 3 rules out a second wait or a longer one. Reads that find
    // bytes add 1 ms each.
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = PeerInit(2);
    peer.Init.TimeoutSeconds = 2;
    peer.Faults = {{3, Fault::Lose}};
    EXPECT_EQ(KermitSend(wire.Line(), {}, SampleFiles(), nullptr).Outcome, KermitOutcome::Done);
    EXPECT_GE(wire.Now, 2000);
    EXPECT_LT(wire.Now, 3000);
    // The file header went with the answered type-2 check: two check characters.
    KermitBytes header = wire.Written[1];
    EXPECT_EQ(header[3], 'F');
    EXPECT_EQ(UnChar(header[1]), 2 + 3 + 2);   // sequence and type, "DOC", the check
}

TEST(KermitSend, WaitsNoLongerThanItWasToldWhenThePeerAsksMore)
{
    // The peer names 9 seconds and the settings 1; the lost reply costs between 1 and 2 seconds,
    // so the shorter of the two was used.
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = PeerInit(3);
    peer.Init.TimeoutSeconds = 9;
    peer.Faults = {{3, Fault::Lose}};
    KermitSettings settings;
    settings.TimeoutSeconds = 1;
    EXPECT_EQ(KermitSend(wire.Line(), settings, SampleFiles(), nullptr).Outcome, KermitOutcome::Done);
    EXPECT_GE(wire.Now, 1000);
    EXPECT_LT(wire.Now, 2000);
}

TEST(KermitSend, PrefixesTheEighthBitAndRepeatsOnlyWhenAgreed)
{
    // Sizes are kept by round: 0 without prefixes, 1 with them. Sent plainly, the runs take 80
    // characters for 40 quoted zeros, 120 for the tildes, 100 for 50 quoted # and 300 for Z, 600
    // in all. With prefixes they shrink to a few, but the 128 bytes from 0x80 up gain one
    // character each, so the net gain stays well under 600.
    size_t sizes[2] = {0, 0};
    for (bool agreed : {false, true}) {
        MemoryLine wire;
        ScriptedReceiver peer(wire);
        peer.Init = agreed ? EighthBitAsked() : PeerInit(3);
        peer.Init.Repeat = agreed ? '~' : ' ';
        ASSERT_EQ(KermitSend(wire.Line(), {}, SampleFiles(), nullptr).Outcome, KermitOutcome::Done);
        bool highBytes = false;
        for (const KermitBytes& field : peer.DataFields) {
            sizes[agreed] += field.size();
            for (uint8_t c : field)
                highBytes = highBytes || c >= 0x80;
        }
        // High bytes go out as they are in the first round; in the second, each is a 7-bit
        // character behind '&'.
        EXPECT_EQ(highBytes, !agreed);
        EXPECT_EQ(peer.Files[0].second, SampleFile());
        EXPECT_EQ(peer.Files[1].second, KermitBytes(300, 0x5A));
    }
    // The runs (40 zeros, 120 tildes, 50 #, 300 Z) go as a few repeat counts.
    EXPECT_LT(sizes[1] + 400, sizes[0]);
}

TEST(KermitSend, TellsThePeerWhyItGivesUp)
{
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = PeerInit(3);
    // Faults touch what the peer sends and not what it hears, so the error packet the engine sends
    // on giving up still ends up in Heard.
    peer.Faults = FaultsFrom(3, 100, Fault::Lose);
    KermitSend(wire.Line(), {}, SampleFiles(), nullptr);
    ASSERT_FALSE(peer.Heard.empty());
    EXPECT_EQ(peer.Heard.back().Type, 'E');
}

TEST(KermitSend, StopsSendingAFileTheReceiverSkips)
{
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = PeerInit(3);
    // Each data packet is answered with X. The engine is to stop the file there and close it with
    // an end-of-file packet marked D, on which the receiver drops the entry; hence no files and
    // two data fields.
    peer.SkipFiles = true;
    EXPECT_EQ(KermitSend(wire.Line(), {}, SampleFiles(), nullptr).Outcome, KermitOutcome::Done);
    EXPECT_TRUE(peer.Files.empty());
    EXPECT_EQ(peer.DataFields.size(), 2u);   // one data packet of each file
}

TEST(KermitSend, ReportsProgressUpToTheWholeFile)
{
    MemoryLine wire;
    ScriptedReceiver peer(wire);
    peer.Init = PeerInit(3);
    std::vector<KermitProgress> seen;
    KermitSend(wire.Line(), {}, SampleFiles(), [&](const KermitProgress& p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().Name, "FONT");
    EXPECT_EQ(seen.back().Done, 300u);
    EXPECT_EQ(seen.back().Total, 300u);
}

// Receiving: the sender's fields and faults, and how the transfer ends.
struct ReceiveCase {
    const char* Name;              // the case
    KermitInit Peer;               // the sender's Send-Init
    std::map<int, Fault> Faults;   // by the number of the sender's packet (0: its Send-Init)
    KermitOutcome Outcome;         // how the transfer ends
};

class ReceivingFrom : public testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceivingFrom, ScriptedSender)
{
    const ReceiveCase& c = GetParam();
    MemoryLine wire;
    // With 30 bytes a packet, the sender's script is 32 packets: 0 Send-Init, 1 header, 2 to 17
    // the 474 bytes of DOC, 18 its end, 19 header, 20 to 29 the 300 bytes of FONT, 30 its end and
    // 31 the break. The fault numbers of the cases match this until the first resend shifts them.
    ScriptedSender peer(wire, SampleFiles(), 30);
    peer.Init = c.Peer;
    peer.Faults = c.Faults;
    std::vector<std::pair<std::string, KermitBytes>> kept;
    KermitSink sink{[](const std::string&) { return true; },
                    [&](const std::string& name, KermitBytes& bytes) {
                        kept.push_back({name, bytes});
                    }};
    KermitResult result = KermitReceive(wire.Line(), {}, "", sink, nullptr);
    EXPECT_EQ(result.Outcome, c.Outcome) << result.Message;
    if (c.Outcome == KermitOutcome::Done) {
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[0].first, "DOC");
        EXPECT_EQ(kept[0].second, SampleFile());
        EXPECT_EQ(kept[1].second, KermitBytes(300, 0x5A));
    } else {
        // The faults that end a transfer strike in the first file; two kept files would mean that
        // the engine reported failure after taking everything.
        EXPECT_LE(kept.size(), 1u);
    }
}

// In CorruptedCheck, packet 3 is damaged and sent again as 4, so number 7 falls on script entry 6,
// another data packet of DOC.
INSTANTIATE_TEST_SUITE_P(
    Kermit, ReceivingFrom,
    testing::Values(
        ReceiveCase{"CheckType1", PeerInit(1), {}, KermitOutcome::Done},
        ReceiveCase{"CheckType2", PeerInit(2), {}, KermitOutcome::Done},
        ReceiveCase{"CheckType3", PeerInit(3), {}, KermitOutcome::Done},
        ReceiveCase{"LostSendInit", PeerInit(3), {{0, Fault::Lose}}, KermitOutcome::Done},
        ReceiveCase{"LostDataPacket", PeerInit(3), {{3, Fault::Lose}}, KermitOutcome::Done},
        ReceiveCase{"CorruptedCheck", PeerInit(1), {{3, Fault::Corrupt}, {7, Fault::Corrupt}}, KermitOutcome::Done},
        ReceiveCase{
            "DuplicatePacket", PeerInit(3), {{2, Fault::Duplicate}, {5, Fault::Duplicate}}, KermitOutcome::Done},
        ReceiveCase{"CutPacket", PeerInit(3), {{4, Fault::Cut}}, KermitOutcome::Done},
        ReceiveCase{"EighthBitPrefixing", EighthBitAsked(), {}, KermitOutcome::Done},
        ReceiveCase{"NoRepeats", KermitInit{}, {}, KermitOutcome::Done},
        ReceiveCase{"ErrorPacket", PeerInit(3), {{4, Fault::Error}}, KermitOutcome::PeerError},
        ReceiveCase{"RetryLimit", PeerInit(3), FaultsFrom(3, 200, Fault::Lose), KermitOutcome::TooManyRetries}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(KermitReceive, AsksTheServerForTheFile)
{
    MemoryLine wire;
    ScriptedSender peer(wire, {{"FONT", KermitBytes(200, 1)}}, 40);
    peer.Init = PeerInit(3);
    std::vector<std::string> kept;
    KermitSink sink{nullptr, [&](const std::string& name, KermitBytes&) { kept.push_back(name); }};
    EXPECT_EQ(KermitReceive(wire.Line(), {}, "FONT", sink, nullptr).Outcome, KermitOutcome::Done);
    EXPECT_EQ(peer.Requested, "FONT");
    EXPECT_EQ(kept, std::vector<std::string>{"FONT"});
}

TEST(KermitReceive, DropsARefusedFileAndKeepsTheOthers)
{
    MemoryLine wire;
    ScriptedSender peer(wire, SampleFiles(), 30);
    peer.Init = PeerInit(3);
    std::vector<std::pair<std::string, KermitBytes>> kept;
    KermitSink sink{[](const std::string& name) { return name != "DOC"; },
                    [&](const std::string& name, KermitBytes& bytes) {
                        kept.push_back({name, bytes});
                    }};
    EXPECT_EQ(KermitReceive(wire.Line(), {}, "", sink, nullptr).Outcome, KermitOutcome::Done);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].first, "FONT");
    EXPECT_EQ(kept[0].second, KermitBytes(300, 0x5A));
}

TEST(KermitReceive, RefusesAFileLargerThanTheBound)
{
    MemoryLine wire;
    // At 40 bytes a packet the total passes the bound of 100 with the third, at 120. The engine
    // then has to end the transfer with an error packet instead of keeping the first 100 bytes.
    ScriptedSender peer(wire, {{"BIG", KermitBytes(500, 7)}}, 40);
    peer.Init = PeerInit(3);
    KermitSettings settings;
    settings.LargestFile = 100;
    bool keptAny = false;
    KermitSink sink{nullptr, [&](const std::string&, KermitBytes&) { keptAny = true; }};
    EXPECT_EQ(KermitReceive(wire.Line(), settings, "", sink, nullptr).Outcome, KermitOutcome::Protocol);
    EXPECT_FALSE(keptAny);
    EXPECT_EQ(peer.Heard.back().Type, 'E');
}

TEST(KermitReceive, WaitsForASenderUpToTheFirstWait)
{
    // No peer is attached, so writes are just recorded and each read of the empty line moves the
    // clock by the time it was told to wait. The 6 seconds above 80 leave room for the wait in
    // progress.
    MemoryLine wire;
    KermitSettings settings;
    settings.FirstWaitSeconds = 80;
    KermitSink sink{nullptr, nullptr};
    KermitResult result = KermitReceive(wire.Line(), settings, "", sink, nullptr);
    EXPECT_EQ(result.Outcome, KermitOutcome::NoAnswer);
    EXPECT_GE(wire.Now, 80000);
    EXPECT_LT(wire.Now, 86000);
    // It asked for the first packet again at each timeout: more times than the retry limit.
    EXPECT_GT(wire.Written.size(), 5u);
}

}   // namespace
