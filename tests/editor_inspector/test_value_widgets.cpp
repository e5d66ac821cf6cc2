/*
 * Draws the value widgets in interface frames with a scripted pointer and keyboard and checks what
 * they report through an undo entry. A Probe draws one value, remembers where it was drawn and
 * takes over each reported value, so that the next frame shows it. The fixtures turn drags,
 * clicks, typing and drops into series of frames aimed at those remembered places. For models, a
 * temporary folder and replaced hooks stand in for the real files and loader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Editor/Inspector/ValueWidgets.h"
#include "Engine/Graphics/Model.h"
#include "tests/editor_inspector/WidgetFrames.h"

namespace insptest {
namespace {

using property::editor::undo::edit_changed;
using property::editor::undo::edit_in_progress;
using property::editor::undo::entry;

// A widget for one value, drawn at the top of the window; its area's start
// and width are kept for the pointer.
struct Probe {
  PropertyValue value;
  entry state;
  // Replaces the state before each draw, so the widget remembers nothing from the frame before.
  bool freshEachFrame = false;
  PropertyName name{};
  bool readOnly = false;
  ImVec2 start{};
  float width = 0;
  int reports = 0;
  std::vector<PropertyValue> originals;

  // value must stay declared before state: members are initialized in that order, and state takes
  // its index from the value already moved in.
  explicit Probe(PropertyValue v) : value(std::move(v)), state(value.Index()) {}

  void operator()() {
    if (freshEachFrame) state = entry(value.Index());
    // Read before drawing, since the widget moves the cursor on.
    start = ImGui::GetCursorScreenPos();
    width = ImGui::GetContentRegionAvail().x;
    // A tiny negative width makes the item reach to the right edge, which Field() counts on.
    ImGui::PushItemWidth(-FLT_MIN);
    property::widgets::DrawValue(state, value, &name, readOnly, nullptr);
    ImGui::PopItemWidth();
    // As the inspector applies an edit: the value shown next is the new one.
    if (state.Has(edit_changed)) {
      ++reports;
      originals.push_back(state.m_Original);
      value = state.m_New;
    }
  }
  // Gives the middle of field i out of `of` equal fields. With width 304, spacing 4 and three
  // fields, each is 100 wide, and field 1 has its middle at 1 * 102 + 50 = 152 from the start.
  ImVec2 Field(int i, int of) const {
    const float w = (width - ImGui::GetStyle().ItemInnerSpacing.x) / static_cast<float>(of);
    return ImVec2(start.x + static_cast<float>(i) * (w + 2.0f) + w * 0.5f, start.y + ImGui::GetFrameHeight() * 0.5f);
  }
};

class Widgets : public WidgetFrames {
 protected:
  // Presses on the point, drags by dx in `steps` frames and releases.
  void Drag(Probe& p, ImVec2 at, float dx, int steps) {
    auto draw = [&] { p(); };
    // The pointer rests on the point for a frame before the press, so the widget is already
    // hovered when the button goes down.
    Frame(draw, at);
    Frame(draw, at, true);
    // dx is the distance for each frame, not for the whole drag: 10 in 3 steps ends 30 pixels to
    // the right. The release happens at that last place, so it adds no further movement.
    for (int i = 1; i <= steps; ++i) Frame(draw, ImVec2(at.x + dx * static_cast<float>(i), at.y), true);
    Frame(draw, ImVec2(at.x + dx * static_cast<float>(steps), at.y), false);
  }
};

TEST_F(Widgets, DragTakesOriginalOnceAndEndsOnRelease) {
  Probe p(1.0f);
  // Field() needs the start and width that a first draw records; until then both are zero.
  Frame([&] { p(); });
  Drag(p, p.Field(0, 1), 10.0f, 3);
  ASSERT_GE(p.reports, 2);
  EXPECT_GT(std::get<float>(p.value), 1.0f);
  // The state lives on between frames, so each report of the drag names the value from before the
  // press.
  for (const PropertyValue& original : p.originals) EXPECT_EQ(std::get<float>(original), 1.0f);
  EXPECT_FALSE(p.state.Has(edit_in_progress));
  EXPECT_FALSE(p.state.Has(edit_changed));

  // A fresh state every frame (the inspector empties its history each frame):
  // each frame's Original is the value that frame started from.
  Probe fresh(int32_t{5});
  fresh.freshEachFrame = true;
  Frame([&] { fresh(); });
  Drag(fresh, fresh.Field(0, 1), 10.0f, 3);
  ASSERT_GE(fresh.reports, 2);
  EXPECT_EQ(std::get<int32_t>(fresh.originals.front()), 5);
  EXPECT_NE(std::get<int32_t>(fresh.originals.back()), 5);
}

TEST_F(Widgets, OneFieldOfAVectorReportsTheWholeVector) {
  Probe p(Vector3<float>{1, 2, 3});
  Frame([&] { p(); });
  // Only the middle field is dragged; x and z must come back unchanged within the reported vector.
  Drag(p, p.Field(1, 3), 10.0f, 2);
  ASSERT_GE(p.reports, 1);
  const auto v = std::get<Vector3<float>>(p.value);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_GT(v.y, 2.0f);
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_EQ(std::get<Vector3<float>>(p.originals.front()), (Vector3<float>{1, 2, 3}));
  EXPECT_FALSE(p.state.Has(edit_in_progress));

  // The read-only form reports nothing.
  Probe ro(Vector2<float>{1, 2});
  ro.readOnly = true;
  Frame([&] { ro(); });
  Drag(ro, ro.Field(1, 2), 10.0f, 2);
  EXPECT_EQ(ro.reports, 0);
  EXPECT_EQ(ro.state.m_Flags, 0);
}

TEST_F(Widgets, DoubleKeepsFloatPrecisionAfterAnEdit) {
  Probe p(0.1);
  Frame([&] { p(); });
  Drag(p, p.Field(0, 1), 10.0f, 1);
  ASSERT_GE(p.reports, 1);
  const double d = std::get<double>(p.value);
  // Holds only for a double that a float can represent exactly. The starting 0.1 is not one, so
  // the check shows that the edited value went through a float.
  EXPECT_EQ(d, static_cast<double>(static_cast<float>(d)));
}

struct TextCase {
  const char* what;
  PropertyValue start;
  const char* typed;
  PropertyValue expected;
};

TEST_F(Widgets, TextFieldsReportOnEnterAndRefuseQuotes) {
  // The char keeps only the first of the typed characters. The string of 300 must come back with
  // 301, so neither the old text nor the added letter may be cut off.
  const std::vector<TextCase> cases = {
      {"three characters into a char", static_cast<signed char>(0), "abc", static_cast<signed char>('a')},
      {"a string", std::string("x"), "yz", std::string("xyz")},
      {"a quote is not taken", std::string(""), "a\"b", std::string("ab")},
      {"a string longer than 255 characters", std::string(300, 'k'), "m", std::string(300, 'k') + "m"},
  };
  for (const TextCase& c : cases) {
    Probe p(c.start);
    auto draw = [&] { p(); };
    Frame(draw);
    const ImVec2 at(p.start.x + p.width - 10.0f, p.start.y + 5.0f);
    Click(draw, at);
    // The cursor to the end of the text, then the typing.
    Key(SDL_SCANCODE_END, true);
    Frame(draw, at);
    Key(SDL_SCANCODE_END, false);
    Type(c.typed);
    Frame(draw, at);
    // Two frames pass with the typed text in the field, which shows that typing alone reports
    // nothing.
    Frame(draw, at);
    EXPECT_EQ(p.reports, 0) << c.what << ": nothing before Enter";
    Enter(draw, at);
    EXPECT_EQ(p.reports, 1) << c.what;
    if (std::holds_alternative<signed char>(c.start)) {
      EXPECT_EQ(std::get<signed char>(p.value), std::get<signed char>(c.expected)) << c.what;
    } else {
      EXPECT_EQ(std::get<std::string>(p.value), std::get<std::string>(c.expected)) << c.what;
    }
  }
}

class ModelWidget : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    // The process id and the test name keep test runs at the same time out of each other's
    // folders.
    mFolder = std::filesystem::temp_directory_path() /
              ("velith_models_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mFolder);
    // The files are created out of order and with one that is no model, so item 0 being "a.fbxmvn"
    // depends on the widget's sorting and filtering. Their content does not matter, as the loader
    // is replaced below.
    for (const char* name : {"b.fbxanim", "a.fbxmvn", "notes.txt", "bad.fbxmvn"}) std::ofstream(mFolder / name) << "x";
    auto& hooks = property::widgets::GetHooks();
    // The copy must be taken before the changes, because hooks refers to the shared object itself.
    mSaved = hooks;
    hooks.modelFolder = mFolder.string();
    hooks.loadModel = [this](const std::string& name) -> const Model* {
      loads.push_back(name);
      // Null plays a model that cannot be loaded; the attempt is still noted in loads.
      if (name == "bad.fbxmvn") return nullptr;
      // All loads share this one object, so a returned pointer shows the latest model only.
      mLoaded.directory = name;
      mLoaded.isAnimated = name.find("anim") != std::string::npos;
      return &mLoaded;
    };
  }
  void TearDown() override {
    // The hooks outlive the fixture, and the lambda holds a pointer to it, so the old hooks have
    // to go back before the fixture is gone.
    property::widgets::GetHooks() = mSaved;
    std::filesystem::remove_all(mFolder);
    Widgets::TearDown();
  }
  // Opens the combo box and clicks its item `index` (listed a, b, bad).
  void Choose(Probe& p, int index) {
    auto draw = [&] { p(); };
    const ImVec2 combo(p.start.x + 20.0f, p.start.y + 5.0f);
    Click(draw, combo);
    // The popup takes its size in the frames after it opened.
    Frame(draw, combo);
    Frame(draw, combo);
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(popup, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float line = ImGui::GetFontSize() + style.ItemSpacing.y;
    // Aims at the middle of the row. With a font of 13, spacing 4 and padding 8, a row takes 17
    // pixels and item 1 lies 8 + 17 + 6.5 = 31.5 below the top of the popup.
    const ImVec2 item(popup->Pos.x + 30.0f,
                      popup->Pos.y + style.WindowPadding.y + line * static_cast<float>(index) + ImGui::GetFontSize() * 0.5f);
    Click(draw, item);
  }
  // Drags a "ModelPayload" of `name` from a source above the widget onto it.
  void DropName(Probe& p, const std::string& name) {
    const ImVec2 target(p.start.x + 20.0f, p.start.y + 5.0f);
    auto draw = [&] {
      ImGui::Button("source");
      if (ImGui::BeginDragDropSource()) {
        // The size leaves out the terminating zero, so the receiver has to go by the payload's
        // length.
        ImGui::SetDragDropPayload("ModelPayload", name.data(), name.size());
        ImGui::EndDragDropSource();
      }
      p();
    };
    Frame(draw);
    const ImVec2 source(15.0f, 15.0f);
    Frame(draw, source);
    Frame(draw, source, true);
    // Moves far enough with the button held for ImGui to see a drag instead of a click.
    Frame(draw, ImVec2(source.x + 10.0f, source.y + 10.0f), true);
    Frame(draw, target, true);
    // ImGui delivers a payload on release only to a target that accepted it in the frame before,
    // so the button stays down here for more frames.
    Frame(draw, target, true);
    Frame(draw, target, false);
    Frame(draw, target, false);
  }

  Model current(const char* name) {
    Model m;
    m.directory = name;
    return m;
  }

  // Names passed to the loader, in order, failed ones included.
  std::vector<std::string> loads;

 private:
  std::filesystem::path mFolder;
  property::widgets::Hooks mSaved;
  Model mLoaded;
};

TEST_F(ModelWidget, TheSameChoiceAgainIsNoChangeAnotherLoadsTheModel) {
  Probe p(current("a.fbxmvn"));
  Frame([&] { p(); });
  Choose(p, 0);
  EXPECT_EQ(p.reports, 0);
  // Picking the model already shown must not even reach the loader.
  EXPECT_TRUE(loads.empty());
  Choose(p, 1);
  ASSERT_EQ(p.reports, 1);
  EXPECT_EQ(std::get<Model>(p.value).directory, "b.fbxanim");
  // The replaced loader sets this for names containing "anim", so it proves that the loaded model
  // was taken and not just its name.
  EXPECT_TRUE(std::get<Model>(p.value).isAnimated);
  EXPECT_EQ(std::get<Model>(p.originals.front()).directory, "a.fbxmvn");
  EXPECT_EQ(loads, (std::vector<std::string>{"b.fbxanim"}));
}

TEST_F(ModelWidget, ADroppedNameIsAChangeUnlessItCannotBeLoaded) {
  Probe p(current("a.fbxmvn"));
  Frame([&] { p(); });
  DropName(p, "bad.fbxmvn");
  EXPECT_EQ(p.reports, 0);
  EXPECT_EQ(p.state.m_Flags, 0);
  DropName(p, "b.fbxanim");
  ASSERT_EQ(p.reports, 1);
  EXPECT_EQ(std::get<Model>(p.value).directory, "b.fbxanim");
  DropName(p, "b.fbxanim");
  // Dropping the name the value already has leaves the count at 1.
  EXPECT_EQ(p.reports, 1);
}

}  // namespace
}  // namespace insptest
