# Sourced by the scripts: a script's usage is the comment block at its top.
usage() { awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; }

# For a script that takes nothing but --help: answers it, refuses the rest.
take_no_arguments() {
  for arg in "$@"; do
    case "$arg" in
      -h|--help) usage; exit 0 ;;
      *) echo "$(basename "$0"): unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
  done
}
