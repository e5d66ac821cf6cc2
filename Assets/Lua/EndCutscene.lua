-- The last cutscene ("EndCutscene.txt"): its captions, then the main menu.
local cutscene = require("CutsceneCaptions").New({
  "The great lamp is dark.",
  "Shadows spill over the rooftops.",
  "For one night the city belongs to them.",
}, fGetEntity)

function Init() cutscene.Init() end
function Update() cutscene.Update() end
