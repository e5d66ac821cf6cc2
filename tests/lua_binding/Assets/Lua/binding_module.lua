-- A module found by require under Assets/Lua/.
return { answer = 42 }
