#version 430 core
// Lit surface with shadows from three cascades of the directional light.
layout(location = 0) in vec3 vFragPos;
layout(location = 1) in vec2 vTexCoords;
layout(location = 2) in vec3 vNormal;
layout(location = 3) in vec3 vTangent;
layout(location = 4) in vec3 vBitangent;
layout(location = 5) in float vViewDepth;

out vec4 FragColor;

struct Material {
  sampler2D diffuseTexture;   // sRGB colour, decoded to linear on sampling
  sampler2D normalMap;        // tangent space, 0.5 = 0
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
uniform int castShadow;
uniform sampler2D shadowMap[3];
uniform mat4 lightSpaceMatrix[3];
// View distances at which the cascades end.
uniform float gCascadeEndClipSpace[3];


vec3 SafeNormalize(vec3 v) {
  float len = length(v);
  return len > 1e-8 ? v / len : vec3(0.0);
}

vec3 SurfaceNormal() {
  vec3 n = SafeNormalize(vNormal);
  vec3 m = texture(material.normalMap, vTexCoords).rgb * 2.0 - 1.0;
  // No usable normal map (nothing bound): keep the vertex normal.
  if (m.z <= 0.0) return n;
  vec3 p = SafeNormalize(SafeNormalize(vTangent) * m.x + SafeNormalize(vBitangent) * m.y + n * m.z);
  return p == vec3(0.0) ? n : p;
}

float ShadowDepth(int cascade, vec2 uv) {
  if (cascade == 0) return texture(shadowMap[0], uv).r;
  if (cascade == 1) return texture(shadowMap[1], uv).r;
  return texture(shadowMap[2], uv).r;
}

// Fraction of the light blocked at this fragment, 3 x 3 samples.
float ShadowFactor(vec3 n, vec3 l) {
  if (castShadow == 0) return 0.0;
  int cascade = -1;
  for (int i = 0; i < 3; ++i) {
    if (vViewDepth <= gCascadeEndClipSpace[i]) {
      cascade = i;
      break;
    }
  }
  if (cascade < 0) return 0.0;
  vec4 lightSpace = lightSpaceMatrix[cascade] * vec4(vFragPos, 1.0);
  vec3 p = lightSpace.xyz / lightSpace.w * 0.5 + 0.5;
  if (p.z > 1.0) return 0.0;
  float bias = max(0.0025 * (1.0 - dot(n, l)), 0.0005);
  vec2 texel = 1.0 / vec2(textureSize(shadowMap[0], 0));
  float blocked = 0.0;
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      float depth = ShadowDepth(cascade, p.xy + vec2(x, y) * texel);
      blocked += p.z - bias > depth ? 1.0 : 0.0;
    }
  }
  return blocked / 9.0;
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

  vec3 ambient = dirLight.ambient * albedo.rgb;
  vec3 diffuse = dirLight.diffuse * diffuseTerm * albedo.rgb;
  vec3 specular = dirLight.specular * specularTerm * texture(material.specularTexture, vTexCoords).rgb;
  float shadow = ShadowFactor(n, l);
  vec3 color = ambient + (1.0 - shadow) * (diffuse + specular);
  if (gamma != 0) color = pow(max(color, vec3(0.0)), vec3(1.0 / max(gammaValue, 0.01)));
  FragColor = vec4(color, albedo.a * alpha);
}
