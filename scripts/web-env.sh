# Sourced by the web scripts: the environment emcc needs on Debian.
# The image's Node.js does not look in Debian's module folder, where node-acorn puts the
# parser emcc's optimizer loads.
acorn_json=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
if [[ -n $acorn_json ]]; then
  export NODE_PATH="$(dirname "$(dirname "$acorn_json")")${NODE_PATH:+:$NODE_PATH}"
fi
