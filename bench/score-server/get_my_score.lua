-- wrk: "GetMyScore.php" for random seeded players ("seed-<i>", i below the board's size, passed after --).
local common = dofile(os.getenv("ORCHARD_BENCH_LUA_DIR") .. "/common.lua")
common.setup()

function request()
  return common.post("GetMyScore.php", "idDevice=" .. common.seeded_player())
end

function response(status, headers, body)
  common.count(status == 200 and body ~= "null" and #body > 0)
end
