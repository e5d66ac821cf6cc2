-- The captions of a cutscene, for the scene's script (require this module):
--   local cutscene = require("CutsceneCaptions").New({"First line", "Second line"}, fGetEntity)
--   function Init() cutscene.Init() end
--   function Update() cutscene.Update() end
-- The script runs on the entity whose c_UI shows the captions. Each caption
-- stays three seconds; after the last the cutscene ends: the interface
-- system's mEndofCutscene is set and it loads the next scene. The flag keeps
-- its value across scenes, so Init clears it.
local M = {}

local secondsPerCaption = 3.0

function M.New(captions, ownEntity)
  local run = {}
  local elapsed = 0.0

  local function Caption()
    return GetEntity(ownEntity()):fGetc_UI()
  end

  function run.Init()
    elapsed = 0.0
    Getg_s_UIPtr().mEndofCutscene = false
    local caption = Caption()
    if caption then
      caption.message = captions[1]
      caption.writeMessage = true
    end
  end

  function run.Update()
    elapsed = elapsed + GetEngine().timer.dt
    local index = math.floor(elapsed / secondsPerCaption) + 1
    local caption = Caption()
    if index > #captions then
      if caption then caption.writeMessage = false end
      Getg_s_UIPtr().mEndofCutscene = true
    elseif caption then
      caption.message = captions[index]
    end
  end

  return run
end

return M
