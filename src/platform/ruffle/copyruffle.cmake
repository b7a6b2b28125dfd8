# Copies the files Ruffle's web build needs at run time (no source maps).
file(GLOB files "${SOURCE}/*.js" "${SOURCE}/*.wasm" "${SOURCE}/LICENSE*" "${SOURCE}/package.json")
file(MAKE_DIRECTORY "${DEST}")
file(COPY ${files} DESTINATION "${DEST}")
