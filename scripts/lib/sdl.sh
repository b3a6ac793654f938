# What the Windows and the browser builds share of building SDL from Debian's source
# packages (sourced by scripts/windows and scripts/web): SDL2_image with its built-in PNG
# decoder and writer and BMP only, SDL2_mixer with WAV only, and the three licences.
SDL_IMAGE_OPTIONS=(
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
)
SDL_MIXER_OPTIONS=(
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
)

# copy_sdl_licences WORK PREFIX: the licence texts of the sources unpacked in WORK into
# PREFIX/licences.
copy_sdl_licences() {
  mkdir -p "$2/licences"
  cp "$(echo "$1"/libsdl2-[0-9]*/)LICENSE.txt" "$2/licences/SDL2.txt"
  cp "$(echo "$1"/libsdl2-image-[0-9]*/)LICENSE.txt" "$2/licences/SDL2_image.txt"
  cp "$(echo "$1"/libsdl2-mixer-[0-9]*/)LICENSE.txt" "$2/licences/SDL2_mixer.txt"
}
