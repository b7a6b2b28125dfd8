#!/bin/sh
# Frames per second of vantor.exe for every scene position at 1920 x 1080
# under Xvfb (Mesa llvmpipe): the mean of the engine's once-a-second reports
# after start-up. Usage: bench/engine/engine-fps.sh [SECONDS_PER_SCENE]
# Build the vantor target first. LP_NUM_THREADS limits llvmpipe's threads.
exec "$(dirname "$0")/../../scripts/engine-scenes.sh" fps "${1:-12}"
