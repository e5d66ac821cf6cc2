-- The opening cutscene ("CutsceneAnimation.txt"): its captions, then the first level.
local cutscene = require("CutsceneCaptions").New({
  "The lamps of the lower city never go out.",
  "Where their light ends, something waits.",
  "Tonight it goes in.",
}, fGetEntity)

function Init() cutscene.Init() end
function Update() cutscene.Update() end
