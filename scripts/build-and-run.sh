#!/usr/bin/env bash
# Installs what is needed, builds both plug-ins, installs their VST3 bundles
# into ~/.vst3 and opens the instrument build as a standalone window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh --target QuilloInstrument_VST3 QuilloControl_VST3 QuilloInstrument_Standalone

build_dir="${QUILLO_BUILD_DIR:-build}"
config="${QUILLO_BUILD_TYPE:-Release}"
mkdir -p "$HOME/.vst3"
for bundle in "$build_dir/QuilloInstrument_artefacts/$config/VST3/Talisar Quillo.vst3" \
              "$build_dir/QuilloControl_artefacts/$config/VST3/Talisar Quillo Control.vst3"; do
    target="$HOME/.vst3/$(basename "$bundle")"
    rm -rf "$target"
    cp -r "$bundle" "$target"
    echo "Installed $target"
done

standalone="$build_dir/QuilloInstrument_artefacts/$config/Standalone/Talisar Quillo"
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: the plug-ins are installed; run \"$standalone\" from a desktop session to open the window."
    exit 0
fi
exec "$standalone"
