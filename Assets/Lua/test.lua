-- The editor's starting script ("Recompile Lua Script" names it first): a
-- script has a top level, run once when it is loaded, "Init", called on the
-- first frame of play, and "Update", called every frame of play.
local frames = 0

function Init()
  frames = 0
end

function Update()
  frames = frames + 1
end
