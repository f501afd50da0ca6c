# Sourced by the scripts: $build is $BUILD (default build/, or build-sanitize/
# when N47_SANITIZE is set); a relative path is taken from the repository
# root, an absolute one as it is.
if [ -n "${BUILD:-}" ]; then
  build=$BUILD
elif [ -n "${N47_SANITIZE:-}" ]; then
  build=build-sanitize
else
  build=build
fi
case $build in /*) ;; *) build=$root/$build ;; esac
