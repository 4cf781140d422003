#!/bin/sh
# loopback_only.sh COMMAND...: runs COMMAND in a network namespace of its own whose only
# interface is the loopback, so that a camera test's discovery broadcasts reach nothing but
# the fake camera beside it. Root makes the namespace directly; anyone else through a user
# namespace of their own.
set -eu
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- sh -c 'ip link set lo up && exec "$@"' loopback_only "$@"
fi
exec unshare --net --map-root-user -- sh -c 'ip link set lo up && exec "$@"' loopback_only "$@"
