#pragma once
#include <functional>

class Engine;

// What one frame needs from outside the engine core. Null hooks are skipped.
struct FrameHooks {
  // Steady-clock time in nanoseconds (the real clock when null).
  std::function<long long()> now;
  // One editor frame: back-end new frames, the interface's new frame, the
  // editor's update, the interface's render and draw.
  std::function<void()> editorFrame;
  // After a scene change: rebuild the editor's entity list, clear its
  // selection.
  std::function<void()> sceneChanged;
  // Present the frame.
  std::function<void()> swapBuffers;
};

// An editor frame runs unless the game runs alone, or is drawn maximised
// while playing.
bool EditorFrameWanted(const Engine& engine);

// One frame of the main loop: fixed-step count, the eleven timed updates,
// the editor frame, the end-of-frame destruction and scene change, the swap
// and the frame time.
void RunFrame(Engine& engine, const FrameHooks& hooks);
