#include "Engine/Graphics/c_Graphics.h"

#include "Engine/Graphics/s_Graphics.h"

c_Graphics::~c_Graphics() {
  if (mInstanceGroup.mOwner) mInstanceGroup.mOwner->RemoveFromInstanceGroup(this);
}
