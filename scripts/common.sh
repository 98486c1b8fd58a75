# Shared by the scripts beside it: installing what is missing, and building.

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)

# install_packages run|all
install_packages() {
    local last='$' wanted installed missing sudo=
    [[ $1 == run ]] && last='/^# ---/'
    wanted=$(sed -n "1,${last}p" "$root/scripts/packages.txt" | grep -v '^#' | sort)
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort)
    missing=$(comm -23 <(echo "$wanted") <(echo "$installed"))
    [[ -z $missing ]] && return
    echo "Installing:" $missing >&2
    [[ $EUID == 0 ]] || sudo=sudo
    $sudo apt-get update -qq >&2
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >&2
}

# build PRESET [TARGET...]: with the tests, which scripts/run may have left out.
build() {
    local preset=$1
    shift
    cmake -S "$root" --preset "$preset" -DBUILD_TESTING=ON --log-level=WARNING
    cmake --build "$root/build/$preset" ${1:+--target "$@"}
}
