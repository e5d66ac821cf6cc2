#include "Engine/Logic/c_ShadowStretching.h"

c_ShadowStretching::~c_ShadowStretching() {
  mSurface = nullptr;
  mEdge.clear();
  mPrevEdge.clear();
}
