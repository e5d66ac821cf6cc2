#pragma once

// A volume ramp: from the start volume to the end volume over the duration.
struct AudioFade {
  float startVolume = 0.0f;
  float endVolume = 0.0f;
  // Seconds.
  float duration = 0.0f;
};
