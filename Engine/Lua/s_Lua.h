#pragma once
#include "Engine/Core/SystemBase.h"

class s_Lua : public SystemBase {
 public:
  ~s_Lua() override;
  std::string GetName() override;
  void Init() override;
  void Update() override;
  void OnSceneLoad() override;
  void Shutdown() override;
};

extern s_Lua* g_s_Lua;
