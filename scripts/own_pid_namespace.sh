#!/usr/bin/env bash
# Runs the command in a PID namespace of its own, with its own /proc: the tests that stop the
# game kill every process named Meteor.exe they can see, and must see only their own stand-ins,
# never a game that the person running the tests has open. Root gets the namespace directly;
# anyone else through a user namespace in which they are root.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --pid --fork --mount-proc "$@"
fi
exec unshare --user --map-root-user --pid --fork --mount-proc "$@"
