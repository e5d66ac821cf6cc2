-- The last cutscene ("EndCutscene.txt").
-- Runs on the entity "CutsceneCaption": shows its captions one after
-- another, then ends the cutscene (the interface system then loads the next
-- scene). The flag keeps its value across scenes, so Init clears it.
local captions = {
  "The great lamp is dark.",
  "Shadows spill over the rooftops.",
  "For one night the city belongs to them."
}
local secondsPerCaption = 3.0
local elapsed = 0.0

local function Caption()
  return GetEntity(fGetEntity()):fGetc_UI()
end

function Init()
  elapsed = 0.0
  Getg_s_UIPtr().mEndofCutscene = false
  local caption = Caption()
  if caption then
    caption.message = captions[1]
    caption.writeMessage = true
  end
end

function Update()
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
