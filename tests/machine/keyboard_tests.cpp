// Keyboard: the BIOS buffer, extended keys, Ctrl+Break, the character set and host key translation.
#include <gtest/gtest.h>

#include "machine/host.h"
#include "hosts/host_headless.h"
#include "machine/keyboard.h"
#include "session/typed_text.h"

namespace {

// The keyboard as the editor runs it: typed text goes through the calculator's character set.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HeadlessStart();
        // Must be in place before any text arrives: without it an accented letter gives no code at
        // all.
        InstallTypedText();
    }
};

// Reads every key that waits, without polling the host.
std::vector<int> DrainKeys()
{
    std::vector<int> keys;
    // KeyWaiting polls the host each time, and a poll with no script step left throws
    // ScriptExhausted. Each byte read costs one step and the final "no" one more, so 1000 is
    // ample.
    ScriptIdle(1000);
    while (KeyWaiting())
        keys.push_back(ReadKey());
    return keys;
}

TEST_F(KeyboardTest, BufferHoldsFifteenKeysInOrder)
{
    for (int i = 0; i < KeyBufferSize; ++i)
        EXPECT_TRUE(KeyboardPut(static_cast<uint8_t>('a' + i), 0));
    // A full buffer refuses the new key and keeps the old ones: 'z' must be missing from the
    // drained keys.
    EXPECT_FALSE(KeyboardPut('z', 0));
    std::vector<int> expected;
    for (int i = 0; i < KeyBufferSize; ++i)
        expected.push_back('a' + i);
    EXPECT_EQ(DrainKeys(), expected);
    // The ring wraps: after draining, fifteen more fit again.
    for (int i = 0; i < KeyBufferSize; ++i)
        EXPECT_TRUE(KeyboardPut('q', 0));
}

TEST_F(KeyboardTest, ExtendedKeyGivesZeroThenItsScanCode)
{
    // A character of 0 marks an extended key. It takes one place in the buffer but two reads.
    KeyboardPut(0, ScanUp);
    // The scan code 30 of an ordinary key is never handed out; only its character is.
    KeyboardPut('a', 30);
    // One step for each of the three KeyWaiting calls; ReadKey takes none while a key is buffered.
    ScriptIdle(3);
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyWaiting());   // the scan code still waits
    EXPECT_EQ(ReadKey(), ScanUp);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(KeyboardTest, ReadKeyWaitsByPollingAndKeyWaitingPollsOnce)
{
    ScriptIdle(3);
    ScriptKey('k');
    ScriptIdle(1);
    // Uses up three idle steps and the key's own step, four of the five queued.
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_EQ(ScriptStepsLeft(), 1u);
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ScriptStepsLeft(), 0u);
    EXPECT_THROW(ReadKey(), ScriptExhausted);
}

TEST_F(KeyboardTest, BreakEndsTheProgramWith255WhenRead)
{
    ScriptBreak();
    // The poll in here brings the break in, and it counts as a waiting key; the program ends only
    // when it is read.
    ASSERT_TRUE(KeyWaiting());
    try {
        ReadKey();
        FAIL() << "ReadKey returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.Code, 255);
    }
}

TEST_F(KeyboardTest, BreakGetsInEvenWhenTheBufferIsFull)
{
    for (int i = 0; i < KeyBufferSize; ++i)
        KeyboardPut('a', 0);
    KeyboardPutBreak();
    // The first read already ends the program, so the break does not queue behind the fifteen
    // letters.
    EXPECT_THROW(ReadKey(), ProgramExit);
}

HostKeyEvent Text(const std::string& utf8)
{
    HostKeyEvent e;
    e.IsText = true;
    e.Text = utf8;
    return e;
}

HostKeyEvent Press(HostKey key, uint8_t mods = 0, char letter = 0)
{
    HostKeyEvent e;
    e.Key = key;
    e.Mods = mods;
    e.Letter = letter;
    return e;
}

// The press of a character key, separate from the text it types. A plain press gives no key by
// itself; the Text event that follows does, so 'a' arrives once.
HostKeyEvent Letter(char letter, uint8_t mods = 0)
{
    return Press(HostKey::Character, mods, letter);
}

// Names no key: a release matters here only because it ends the dropping of text that belongs to
// an earlier press.
HostKeyEvent Release()
{
    HostKeyEvent e;
    e.Released = true;
    return e;
}

// In Keys an extended key fills two entries, 0 and its scan code, so {0, 45} is the single key
// Alt+X.
struct TranslationCase {
    const char* Name;                   // what the sequence is
    std::vector<HostKeyEvent> Events;   // as the host delivers them
    std::vector<int> Keys;              // what ReadKey gives, in order
};

class TranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(TranslationTest, EventsBecomeBiosKeysDeliveredOnce)
{
    // Repeats the setup of KeyboardTest, because this fixture does not derive from it.
    HeadlessStart();
    InstallTypedText();
    // Every event goes in before the first read, so a case may give at most fifteen keys.
    // ExtendedKeys reads as 20 bytes but fills only ten places.
    for (const HostKeyEvent& e : GetParam().Events)
        KeyboardHostEvent(e);
    EXPECT_EQ(DrainKeys(), GetParam().Keys);
}

// A press with Alt or Ctrl swallows the text that follows it, even when the press gives no key, as
// with Ctrl+1. A release or another press ends that, and Ctrl with Alt together lets the text
// through, as AltGr needs. Ctrl with a letter gives its place in the alphabet, so Ctrl+M is 13
// like Enter; Ctrl+Shift+Z is the exception, giving 25 like Ctrl+Y. An x and its combining bar
// make one code, 129, while a bar alone gives nothing. A malformed byte is dropped without losing
// the 'z' after it.
INSTANTIATE_TEST_SUITE_P(
    Table, TranslationTest,
    ::testing::Values(
        TranslationCase{"PlainLetter", {Letter('a'), Text("a"), Release()}, {'a'}},
        TranslationCase{"ShiftedLetter", {Letter('a', ModShift), Text("A")}, {'A'}},
        TranslationCase{"AccentedText", {Text("\xC3\xA9")}, {233}},
        TranslationCase{"TextWithManyCharacters", {Text("\xC3\xA9t\xC3\xA9")}, {233, 't', 233}},
        TranslationCase{"TextWithoutCodeDropped", {Text("\xE2\x82\xAC"), Text("\xF0\x9F\x98\x80")}, {}},
        TranslationCase{"MalformedUtf8Dropped", {Text("\xC3"), Text("\x80z")}, {'z'}},
        TranslationCase{
            "CalculatorSymbols", {Text("\xE2\x80\xA6\xE2\x88\x9E\xE2\x96\x92\xCF\x80")}, {31, 159, 127, 135}},
        TranslationCase{"XWithOverline", {Text("x\xCC\x85"), Text("\xCC\x85")}, {129}},
        TranslationCase{"XWithMacron", {Text("x\xCC\x84"), Text("\xCC\x84")}, {129}},
        TranslationCase{"ControlKeys",
                        {Press(HostKey::Backspace), Press(HostKey::Enter), Press(HostKey::KeypadEnter),
                         Press(HostKey::Tab), Press(HostKey::Escape)},
                        {8, 13, 13, 9, 27}},
        TranslationCase{
            "CtrlLetters", {Letter('a', ModCtrl), Letter('B', ModCtrl | ModShift), Letter('m', ModCtrl)}, {1, 2, 13}},
        TranslationCase{"DesktopCommandKeys",
                        {Letter('z', ModCtrl), Letter('y', ModCtrl), Letter('Z', ModCtrl | ModShift),
                         Letter('v', ModCtrl), Press(HostKey::Insert, ModShift), Letter('s', ModCtrl),
                         Letter('q', ModCtrl)},
                        {26, 25, 25, 22, 22, 19, 17}},
        TranslationCase{"InsertAloneAndWithCtrlStayExtended",
                        {Press(HostKey::Insert), Press(HostKey::Insert, ModCtrl)},
                        {0, 82, 0, 146}},
        TranslationCase{"ExtendedKeys",
                        {Press(HostKey::Home), Press(HostKey::Up), Press(HostKey::PageUp), Press(HostKey::Left),
                         Press(HostKey::Right), Press(HostKey::End), Press(HostKey::Down), Press(HostKey::PageDown),
                         Press(HostKey::Insert), Press(HostKey::Delete)},
                        {0, 71, 0, 72, 0, 73, 0, 75, 0, 77, 0, 79, 0, 80, 0, 81, 0, 82, 0, 83}},
        TranslationCase{"FunctionKeys",
                        {Press(HostKey::F1), Press(HostKey::F10), Press(HostKey::F11), Press(HostKey::F12)},
                        {0, 59, 0, 68, 0, 133, 0, 134}},
        TranslationCase{"AltLetterNotTypedAgain", {Letter('x', ModAlt), Text("x"), Release()}, {0, 45}},
        TranslationCase{
            "AltDigits", {Letter('1', ModAlt), Text("1"), Letter('0', ModAlt), Text("0")}, {0, 120, 0, 129}},
        TranslationCase{"CtrlDigitGivesNothing", {Letter('1', ModCtrl), Text("1")}, {}},
        TranslationCase{"AutoRepeat", {Letter('q', ModAlt), Text("q"), Letter('q', ModAlt), Text("q")}, {0, 16, 0, 16}},
        TranslationCase{"AltGrTypesItsText", {Letter('0', ModCtrl | ModAlt), Text("@")}, {'@'}},
        TranslationCase{"TextAfterReleaseIsTaken", {Letter('a', ModCtrl), Release(), Text("\xC3\xA8")}, {1, 232}},
        TranslationCase{
            "TextAfterAnotherPressIsTaken", {Press(HostKey::Escape), Press(HostKey::Other), Text("q")}, {27, 'q'}},
        TranslationCase{"UnknownKeyThenItsText", {Press(HostKey::Other), Text("\xC3\xA7")}, {231}},
        TranslationCase{"ShiftedExtendedKeysAreUnchanged",
                        {Press(HostKey::Home, ModShift), Press(HostKey::Delete, ModShift)},
                        {0, 71, 0, 83}},
        TranslationCase{"CtrlExtendedKeys",
                        {Press(HostKey::Home, ModCtrl), Press(HostKey::Up, ModCtrl), Press(HostKey::PageUp, ModCtrl),
                         Press(HostKey::Left, ModCtrl), Press(HostKey::Right, ModCtrl), Press(HostKey::End, ModCtrl),
                         Press(HostKey::Down, ModCtrl), Press(HostKey::PageDown, ModCtrl),
                         Press(HostKey::Delete, ModCtrl)},
                        {0, 119, 0, 141, 0, 132, 0, 115, 0, 116, 0, 117, 0, 145, 0, 118, 0, 147}},
        TranslationCase{"AltExtendedKeys",
                        {Press(HostKey::Home, ModAlt), Press(HostKey::Left, ModAlt), Press(HostKey::Delete, ModAlt)},
                        {0, 151, 0, 155, 0, 163}},
        TranslationCase{"FunctionKeyCombinations",
                        {Press(HostKey::F1, ModShift), Press(HostKey::F1, ModCtrl), Press(HostKey::F10, ModAlt),
                         Press(HostKey::F11, ModShift), Press(HostKey::F12, ModCtrl)},
                        {0, 84, 0, 94, 0, 113, 0, 135, 0, 138}},
        TranslationCase{"EditingKeyCombinations",
                        {Press(HostKey::Backspace, ModCtrl), Press(HostKey::Backspace, ModAlt),
                         Press(HostKey::Enter, ModCtrl), Press(HostKey::Enter, ModAlt), Press(HostKey::Tab, ModShift),
                         Press(HostKey::Escape, ModAlt)},
                        {127, 0, 14, 10, 0, 28, 0, 15, 0, 1}},
        TranslationCase{"PauseAndScrollLockAloneGiveNothing", {Press(HostKey::Pause), Press(HostKey::ScrollLock)}, {}}),
    [](const ::testing::TestParamInfo<TranslationCase>& test) { return std::string(test.param.Name); });

TEST_F(KeyboardTest, WheelNotchesArePageKeys)
{
    // Each notch is one key of its own, Page Up for positive counts and Page Down for negative
    // ones; 0 gives none.
    KeyboardWheel(2);
    KeyboardWheel(-1);
    KeyboardWheel(0);
    EXPECT_EQ(DrainKeys(), (std::vector<int>{0, ScanPageUp, 0, ScanPageUp, 0, ScanPageDown}));
}

TEST(BreakKeyTest, CtrlPauseAndCtrlScrollLockAreBreak)
{
    for (HostKey key : {HostKey::Pause, HostKey::ScrollLock}) {
        // A fresh start for each key, so that the second round cannot pass on a break left by the
        // first.
        HeadlessStart();
        KeyboardHostEvent(Press(key, ModCtrl));
        // No script step is queued, so the break must already be there: a poll would throw
        // ScriptExhausted instead.
        EXPECT_THROW(ReadKey(), ProgramExit);
    }
}

TEST_F(KeyboardTest, ScriptedHostKeysGoThroughTheTranslation)
{
    ScriptHostKey(Letter('x', ModAlt));
    ScriptHostKey(Text("x"));
    ScriptText("\xC3\xA0x\xCC\x85");   // two characters, two steps
    EXPECT_EQ(ScriptStepsLeft(), 4u);
    // Each poll brings its step just in time. The first gives Alt+X, the second drops the "x"
    // while the scan code still waits, the third and fourth type 224 and 129.
    EXPECT_EQ(DrainKeys(), (std::vector<int>{0, 45, 224, 129}));
}

}   // namespace

namespace {

// Before the editor installs its character set, typed text is plain ASCII, one byte at a time.
TEST(TextToCodesTest, WithoutTheEditorOnlyAsciiTypesItself)
{
    // The converter outlives a test, so one installed earlier in the run has to be taken out
    // first.
    SetTextToCodes(nullptr);
    const std::vector<TypedChar> chars = TextToCodes("a\xC3\xA9~");
    // Four entries for three characters: each of the two bytes of the accented letter gets its own
    // entry, with no codes, instead of being left out.
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].Codes, "a");
    EXPECT_EQ(chars[1].Codes, "");
    EXPECT_EQ(chars[2].Codes, "");
    EXPECT_EQ(chars[3].Codes, "~");
    // Also leaves the editor's converter installed for the tests that run after this one.
    InstallTypedText();
    const std::vector<TypedChar> calc = TextToCodes("a\xC3\xA9x\xCC\x84\u2019\u0153");
    ASSERT_EQ(calc.size(), 5u);
    EXPECT_EQ(calc[1].Codes, "\xE9");
    EXPECT_EQ(calc[2].Codes, "\x81");
    // Offset and Length count UTF-8 bytes: "a" takes one and the accented letter two, so the x
    // starts at 3, and x with its two-byte macron is 3 long.
    EXPECT_EQ(calc[2].Offset, 3u);
    EXPECT_EQ(calc[2].Length, 3u);
    EXPECT_EQ(calc[3].Codes, "'") << "a typographic apostrophe types the calculator's";
    EXPECT_EQ(calc[4].Codes, "oe") << "a ligature types its two letters";
}

// Typed text puts every code of a character into the buffer, in order, and nothing for one
// without any.
TEST(TextToCodesTest, ACharacterTypesEachOfItsCodes)
{
    HeadlessStart();   // a fresh keyboard, on a host that has nothing to give
    InstallTypedText();
    // Gives 14 codes, which fit the buffer's fifteen places; the ligature takes two of them and
    // the emoji none.
    KeyboardHostEvent(Text("l\u2019\u00E9cole \u0153uvre\U0001F600"));
    std::string typed;
    while (KeyBuffered())   // the buffer as the text left it, without polling the host
        typed += static_cast<char>(ReadKey());
    // The literal is split because a hex escape runs on through hex digits and would swallow the
    // "c" of "cole".
    EXPECT_EQ(typed, "l'\xE9"
                     "cole oeuvre");
}

}   // namespace
