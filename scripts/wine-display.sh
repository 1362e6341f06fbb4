# Sourced by the Wine scripts: starts a virtual display of our own (Xvfb), large enough for the
# window at 200 %, with no access control, as Wine may run as another user than root, and exports
# DISPLAY; stop_display ends it.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp -ac > /dev/null 2>&1 &
xvfb=$!
stop_display() { kill "$xvfb" 2> /dev/null || true; }
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
