-- Shared by the wrk scripts: a form POST under the game's prefix, the board's size (the first argument
-- after "--"), a random seeded player, servers to spread the threads over, and a count of failed replies that the main thread prints when the
-- run ends ("failed N of M").
local common = {players = 1000000}
local prefix = os.getenv("ORCHARD_BENCH_PREFIX") or "/Brackenfold/Pulpwing/"
local threads = {}

function common.post(name, body)
  return wrk.format("POST", prefix .. name, {["Content-Type"] = "application/x-www-form-urlencoded"}, body)
end

function common.seeded_player()
  return "seed-" .. math.random(0, common.players - 1)
end

function common.setup()
  failures, replies = 0, 0
  function init(args)
    common.players = tonumber(args[1]) or common.players
    -- A seed of each thread's own: their Lua states start alike, so the same seed would make every thread
    -- post the same players at the same moments, and the writers of several servers wait on each other's rows.
    math.randomseed(os.time() * 1000 + thread_number)
  end
  -- ORCHARD_BENCH_PORTS ("8001 8002 ..."): the wrk threads go to these servers on 127.0.0.1 in turn.
  local ports = {}
  for port in (os.getenv("ORCHARD_BENCH_PORTS") or ""):gmatch("%d+") do table.insert(ports, port) end
  function setup(thread)
    if #ports > 0 then thread.addr = wrk.lookup("127.0.0.1", ports[#threads % #ports + 1])[1] end
    table.insert(threads, thread)
    thread:set("thread_number", #threads)
  end
  function done(summary, latency, requests)
    local failed, seen = 0, 0
    for _, thread in ipairs(threads) do
      failed = failed + thread:get("failures")
      seen = seen + thread:get("replies")
    end
    io.write(string.format("failed %d of %d\n", failed, seen))
  end
end

function common.count(ok)
  replies = replies + 1
  if not ok then failures = failures + 1 end
end

return common
