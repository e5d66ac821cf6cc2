/*
 * Gives the interface tests elements with common defaults, and turns the rendered window into
 * pixels that can be searched for the extent of what was drawn.
 */
#include "tests/graphics_interface/InterfaceFixture.h"

#include <epoxy/gl.h>

#include "Engine/Core/FactoryBase.h"
#include "Engine/Transform/c_Transform.h"

namespace interface_test {

void InterfaceTest::SetUp() { Start(true, size); }

c_UI* InterfaceTest::AddElement(const Vector3f& position, const Vector3f& scale, const Vector3f& rotation) {
  Entity* entity = AddObject(position, scale, rotation, "");
  auto* ui = static_cast<c_UI*>(factory().AddComponent(entity, component_type::UI, true));
  ui->spriteSheetTextureName = kGreyTexture;
  ui->display = true;
  ui->ignoreDepth = true;
  ui->gamma = true;
  ui->message = "NULL";
  ui->fontName = kFont;
  return ui;
}

// Reads the back buffer, so call it after drawing and before the buffers are swapped, when its
// contents become undefined. Rows run from the bottom up, and alpha is dropped.
std::vector<Rgb> InterfaceTest::ReadWindow() {
  std::vector<uint8_t> raw(static_cast<size_t>(windowSize * windowSize * 4));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, windowSize, windowSize, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  std::vector<Rgb> pixels(static_cast<size_t>(windowSize * windowSize));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {raw[4 * i], raw[4 * i + 1], raw[4 * i + 2]};
  return pixels;
}

// Searches rows minY up to but not including maxY, cut to the window, so 10 and 20 cover rows 10
// to 19. With no match the box keeps its initial values, so test count first.
Box InterfaceTest::Find(const std::vector<Rgb>& pixels, const std::function<bool(const Rgb&)>& lit, int minY,
                        int maxY) {
  Box box;
  for (int y = std::max(minY, 0); y < std::min(maxY, windowSize); ++y) {
    for (int x = 0; x < windowSize; ++x) {
      if (!lit(pixels[static_cast<size_t>(y * windowSize + x)])) continue;
      box.minX = std::min(box.minX, x);
      box.maxX = std::max(box.maxX, x);
      box.minY = std::min(box.minY, y);
      box.maxY = std::max(box.maxY, y);
      ++box.count;
    }
  }
  return box;
}

}  // namespace interface_test
