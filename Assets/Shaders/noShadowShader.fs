#version 430 core
// Lit surface without shadows.
layout(location = 0) in vec3 vFragPos;
layout(location = 1) in vec2 vTexCoords;
layout(location = 2) in vec3 vNormal;
layout(location = 3) in vec3 vTangent;
layout(location = 4) in vec3 vBitangent;

out vec4 FragColor;

struct Material {
  sampler2D diffuseTexture;
  sampler2D normalMap;
  sampler2D specularTexture;
  float shininess;
};
struct DirLight {
  vec3 direction;  // the way the light travels
  vec3 ambient;
  vec3 diffuse;
  vec3 specular;
};

uniform Material material;
uniform DirLight dirLight;
uniform vec3 viewPos;
uniform int drawObject;
uniform float alpha;
uniform int gamma;
uniform float gammaValue;


vec3 SafeNormalize(vec3 v) {
  float len = length(v);
  return len > 1e-8 ? v / len : vec3(0.0);
}

vec3 SurfaceNormal() {
  vec3 n = SafeNormalize(vNormal);
  vec3 m = texture(material.normalMap, vTexCoords).rgb * 2.0 - 1.0;
  if (m.z <= 0.0) return n;
  vec3 p = SafeNormalize(SafeNormalize(vTangent) * m.x + SafeNormalize(vBitangent) * m.y + n * m.z);
  return p == vec3(0.0) ? n : p;
}

void main() {
  if (drawObject == 0) discard;
  vec4 albedo = texture(material.diffuseTexture, vTexCoords);
  vec3 n = SurfaceNormal();
  vec3 l = SafeNormalize(-dirLight.direction);
  vec3 v = SafeNormalize(viewPos - vFragPos);
  vec3 h = SafeNormalize(l + v);
  float diffuseTerm = max(dot(n, l), 0.0);
  float specularTerm = diffuseTerm > 0.0 ? pow(max(dot(n, h), 0.0), max(material.shininess, 1.0)) : 0.0;

  vec3 color = dirLight.ambient * albedo.rgb + dirLight.diffuse * diffuseTerm * albedo.rgb +
               dirLight.specular * specularTerm * texture(material.specularTexture, vTexCoords).rgb;
  if (gamma != 0) color = pow(max(color, vec3(0.0)), vec3(1.0 / max(gammaValue, 0.01)));
  FragColor = vec4(color, albedo.a * alpha);
}
