#version 430 core
// Depth only. Hidden objects and cut-out holes in the diffuse texture cast no
// shadow; a partly transparent object still does.
layout(location = 1) in vec2 vTexCoords;

// Depth needs only the diffuse texture of the material the draws send.
struct Material {
  sampler2D diffuseTexture;
};

uniform Material material;
uniform int drawObject;
uniform float alpha;

const float CUTOUT = 0.1;

void main() {
  if (drawObject == 0) discard;
  if (texture(material.diffuseTexture, vTexCoords).a * alpha < CUTOUT) discard;
}
