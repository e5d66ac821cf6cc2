#pragma once
#include <string>

// Reads and writes levels, archetypes and the typed files.
class Serializer {
 public:
  // load true reads the level "Assets/Serialization/<scene>", false writes
  // the running scene there. An empty name loads nothing.
  static void LoadScene(std::string scene, bool load);
  // Queues a scene change, carried out at the end of the frame.
  static void ChangeScene(const std::string& scene, bool play);
  // Reads or writes one typed file (kind 5: "Config.txt" in
  // "Assets/Serialization/Engine/").
  static void SerializeFile(const std::string& fileName, bool load, int kind, int index,
                            const std::string& key);
};
