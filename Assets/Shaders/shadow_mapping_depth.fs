#version 430 core
// Depth only. Hidden objects and nearly invisible ones cast no shadow; a
// partly transparent object still does. The diffuse texture is not read:
// a texture lookup for every fragment of three 2048 x 2048 maps is most of
// a frame's cost under a software renderer, and no texture of the game cuts
// holes out of a shadow.
layout(location = 1) in vec2 vTexCoords;

uniform int drawObject;
uniform float alpha;

const float CUTOUT = 0.1;

void main() {
  if (drawObject == 0) discard;
  if (alpha < CUTOUT) discard;
}
