// The path field editor on the simulated PC: key sequences, the field they leave, bells, drawing.
#include <string>

#include "dialogue/path_field_editor.h"
#include "core/path_rules.h"
#include "dialogue_fixture.h"
#include "run/end_run.h"

namespace dialogue_test {
namespace {

// Feeds scripted keys to EditPathField and compares what it leaves behind: the exit key, the
// 65-character run.pathField, run.editPosition, the bell count and the simulated screen. Edit
// fills the field, sets the position to 1 and queues the keys before the editor starts. Bells,
// keys and screen belong to the shared machine, so a test that edits more than once calls Fresh in
// between. A script without a closing key leaves the editor waiting until SimHang is thrown, which
// is how the drawing is inspected in mid-edit.
constexpr const char* kStart = "A:\\WIDGET\\";
const std::string k63(63, 'a');

class PathFieldEditorTest : public DialogueTest {
protected:
    // The destination field at row 10, column 5, holding `text`, position 1.
    static ExitKey Edit(const std::string& text, const std::string& keys) {
        StepState();
        // The field has a fixed width of 65, so a shorter text goes in with its blanks behind it.
        EXPECT_TRUE(Assign(run.pathField.e(), View{Field(text).data(), 65}));
        run.editPosition = 1;
        PushKeys(keys);
        return EditPathField(10, 5);
    }
};

TEST_F(PathFieldEditorTest, KeySequencesLeaveFieldPositionExitKeyAndBells) {
    struct Case {
        const char* name;
        const char* keys;
        const char* field;  // the text returned, blanks behind
        uint16_t position;
        ExitKey exitKey;
        uint32_t bells;
    };
    // A letter in braces is an extended key: {M} Right, {K} Left, {H} Up, {P} Down. In "xyz" the X
    // replaces the drive at 1, the position jumps over the colon at 2, Y and Z replace the
    // characters at 3 and 4, and 5 is left. With three {M} and a backspace the position goes 1, 3,
    // 4, 5 and back to 4, where the W turns blank.
    static constexpr Case kCases[] = {
        {"enter at once", "\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 0},
        {"x y z from position 1", "xyz\r", "X:YZIDGET\\", 5, ExitKey::Enter, 0},
        {"backspace at 3 erases the drive", "{M}\b\r", " :\\WIDGET\\", 1, ExitKey::Enter, 0},
        {"then typing replaces it", "{M}\bq\r", "Q:\\WIDGET\\", 3, ExitKey::Enter, 0},
        {"backspace at 1 beeps", "\b\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 1},
        {"backspace further on", "{M}{M}{M}\b\r", "A:\\ IDGET\\", 4, ExitKey::Enter, 0},
        {"left at 1 beeps", "{K}\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 1},
        {"left from 3 to 1", "{M}{K}\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 0},
        {"up ends", "c{H}", "C:\\WIDGET\\", 3, ExitKey::Up, 0},
        {"down ends", "{P}", "A:\\WIDGET\\", 1, ExitKey::Down, 0},
        {"alt-f1 acts as up", "{h}", "A:\\WIDGET\\", 1, ExitKey::Up, 0},
        {"alt-f9 acts as down", "{p}", "A:\\WIDGET\\", 1, ExitKey::Down, 0},
        {"alt-f6 acts as right, alt-f4 as left", "{m}{m}{k}z\r", "A:ZWIDGET\\", 4, ExitKey::Enter, 0},
        {"a typed blank is stored", "  \r", " : WIDGET\\", 4, ExitKey::Enter, 0},
        {"character 127 is stored", "\x7f\r", "\x7f:\\WIDGET\\", 3, ExitKey::Enter, 0},
        {"codes 128 to 255 are stored", "\x81\xfe\r", "\x81:\xfeWIDGET\\", 4, ExitKey::Enter, 0},
        {"a typed 177 returns as a blank", "\xb1\r", " :\\WIDGET\\", 3, ExitKey::Enter, 0},
        {"dot and hyphen refused", ".-\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 2},
        {"colon and slash refused", "{M}:/\r", "A:\\WIDGET\\", 3, ExitKey::Enter, 2},
        {"control characters refused", "\x01\t\x1a\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 3},
        {"other extended keys beep", "{;}{G}{S}\r", "A:\\WIDGET\\", 1, ExitKey::Enter, 3},
        {"accepted punctuation", "_{M}?@\\9\r", "_:\\?@\\9ET\\", 8, ExitKey::Enter, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(Edit(kStart, c.keys), c.exitKey);
        EXPECT_EQ(Text65(run.pathField), Field(c.field));
        EXPECT_EQ(run.editPosition, c.position);
        EXPECT_EQ(sim.bells, c.bells);
        EXPECT_FALSE(sim.CursorVisible());
        // A key still queued would mean that the editor ended before its script did.
        EXPECT_TRUE(sim.keys.empty());
    }
}

TEST_F(PathFieldEditorTest, PositionsTwoAndSixtyFiveAreNeverTyped) {
    // 63 characters fill 1 and 3 to 64; at 65 typing and Right beep, Left and Backspace move back.
    EXPECT_EQ(Edit(kStart, k63 + "b{M}\r"), ExitKey::Enter);
    EXPECT_EQ(Text65(run.pathField), "A:" + std::string(62, 'A') + " ");
    EXPECT_EQ(run.editPosition, 65);
    EXPECT_EQ(sim.bells, 2u);

    Fresh();
    // Filling the field with # shows which cells were never written: 2 and 65 keep theirs.
    // Backspace at 65 steps to 64 and blanks it, so the letters at 3 to 63 remain, 61 of them.
    EXPECT_EQ(Edit(std::string(65, '#'), k63 + "\b\r"), ExitKey::Enter);
    EXPECT_EQ(Text65(run.pathField), "A#" + std::string(61, 'A') + " #");
    EXPECT_EQ(run.editPosition, 64);
    EXPECT_EQ(sim.bells, 0u);
}

TEST_F(PathFieldEditorTest, EveryRefusedCharacterBeepsAndChangesNothing) {
    const std::string refused = "~!#$%^&*()-+=[{}];:'|/,.<>";
    ASSERT_EQ(refused.size(), 26u);
    // The test runs both ways, so a character refused beyond the 26 fails as well as one let
    // through. Codes below 32 are covered by the control character case of the table.
    for (int code = 32; code < 256; ++code) EXPECT_EQ(IsRefusedCharacter(static_cast<char>(code)),
                                                      refused.find(static_cast<char>(code)) != std::string::npos)
        << code;
    // Queued one at a time because the string contains "{]}", which has the form of an extended
    // key. They stand ahead of the Enter that Edit pushes, so all 26 are read first.
    for (char c : refused) sim.PushKeys(std::string(1, c));
    EXPECT_EQ(Edit(kStart, "\r"), ExitKey::Enter);
    EXPECT_EQ(Text65(run.pathField), Field(kStart));
    EXPECT_EQ(sim.bells, 26u);
}

TEST_F(PathFieldEditorTest, EscapeAndCtrlCAbortTheInstallation) {
    for (const char* keys : {"x\x1b", "{M}\x03"}) {
        SCOPED_TRACE(keys[0] == 'x' ? "escape" : "ctrl-c");
        Fresh();
        try {
            Edit(kStart, keys);
            ADD_FAILURE() << "the editor returned";
        } catch (const SimExit& exit) {
            EXPECT_EQ(exit.code, 1);
        }
        EXPECT_EQ(sim.LastEcho(), "Installation Aborted");
    }
}

TEST_F(PathFieldEditorTest, BlanksShowAsBlanksFirstThenAsTheMarker) {
    const std::string marker(1, '\xb1');
    // First drawing: blanks as blanks, cursor at position 1.
    EXPECT_THROW(Edit(kStart, ""), SimHang);
    // The row is 4 blanks, the 65 field cells and 11 more, 80 in all.
    EXPECT_EQ(sim.Row(10), "    " + Field(kStart) + std::string(11, ' '));
    EXPECT_EQ(AttributeLetters(sim.Attributes(10)), "...." + std::string(65, 'i') + std::string(11, '.'));
    EXPECT_EQ(sim.cursorColumn, 5);
    // After a key: the old blanks show as 177; a blank typed since the last drawing shows as a blank.
    Fresh();
    EXPECT_THROW(Edit(kStart, "x "), SimHang);
    std::string field = "X: WIDGET\\" + std::string(55, '\xb1');
    EXPECT_EQ(sim.Row(10).substr(4, 65), field);
    EXPECT_EQ(sim.cursorRow, 10);
    // Position p stands in column 5 + p - 1. After X at 1 and the blank at 3 the position is 4,
    // hence column 8.
    EXPECT_EQ(sim.cursorColumn, 5 + 3);
    // The return leaves the screen as it was last drawn, the field text with blanks.
    Fresh();
    EXPECT_EQ(Edit(kStart, "x\r"), ExitKey::Enter);
    EXPECT_EQ(sim.Row(10).substr(4, 65), "X:\\WIDGET\\" + std::string(55, '\xb1'));
    EXPECT_EQ(Text65(run.pathField), Field("X:\\WIDGET\\"));
}

}  // namespace
}  // namespace dialogue_test
