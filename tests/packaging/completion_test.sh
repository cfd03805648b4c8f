#!/usr/bin/env bash
# The bash completion of quillon-cli, loaded as bash-completion loads it (by
# the command's name, from a completions folder), then asked to complete a
# table of command lines in a folder of known files.
#   completion_test.sh COMPLETION-FILE
set -uo pipefail
completion_file=$(realpath "$1")
helpers=/usr/share/bash-completion/bash_completion
if [ ! -r "$helpers" ]; then
  echo "SKIP: bash-completion is not installed ($helpers)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/bash-completion/completions" "$work/files/dossier"
cp "$completion_file" "$work/share/bash-completion/completions/quillon-cli"
touch "$work/files/lettre.qL2" "$work/files/VIEUX.QL2" "$work/files/note.txt" \
  "$work/files/dossier/dedans.txt" "$work/files/avec espace.ql2"

# shellcheck source=/dev/null
. "$helpers"
# Only the copy in this completions folder can be what is loaded below.
XDG_DATA_DIRS="$work/share" BASH_COMPLETION_USER_DIR="$work/none" __load_completion quillon-cli
function=$(complete -p quillon-cli 2>/dev/null | sed -n 's/^complete -F \([^ ]*\) quillon-cli$/\1/p')
if [ -z "$function" ]; then
  echo "FAIL: no completion function registered for quillon-cli: $(complete -p quillon-cli 2>&1)"
  exit 1
fi
cd "$work/files" || exit 1

# complete LINE: the words offered for the last word of LINE (empty when LINE
# ends with a space), sorted, one line.
complete_line() {
  local line=$1
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" quillon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

failures=0
# LINE -> the words offered, sorted and joined by '|'.
while IFS='>' read -r line expected; do
  line=${line%"${line##*[! ]}"}       # the table's padding before '>'
  line=${line//_/ }                   # '_' stands for a trailing blank
  got=$(complete_line "$line")
  if [ "$got" != "$expected" ]; then
    echo "FAIL: «$line» offered «$got», expected «$expected»"
    failures=$((failures + 1))
  fi
done <<'EOF'
quillon-cli_                                      >--help|--version|-V|-h|decrypt|encrypt
quillon-cli e                                     >encrypt
quillon-cli --v                                   >--version
quillon-cli encrypt --                            >--allow-line-end-change|--force|--help|--password|--password-file|--quiet
quillon-cli decrypt --                            >--force|--help|--password-file|--quiet
quillon-cli decrypt --force --                    >--help|--password-file|--quiet
quillon-cli encrypt -f --f                        >
quillon-cli encrypt --password --p                >
quillon-cli encrypt --password-file=mdp --                     >--allow-line-end-change|--force|--help|--quiet
quillon-cli encrypt --quiet --password-file mdp --q            >
quillon-cli encrypt --quiet --password-file mdp --             >--allow-line-end-change|--force|--help
quillon-cli decrypt_                              >VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2
quillon-cli decrypt --quiet l                     >lettre.qL2
quillon-cli decrypt lettre.qL2_                   >VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2|note.txt
quillon-cli encrypt_                              >VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2|note.txt
quillon-cli encrypt n                             >note.txt
quillon-cli encrypt dossier/                      >dossier/dedans.txt
quillon-cli decrypt --password-file_              >VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2|note.txt
quillon-cli decrypt --password-file=n             >note.txt
quillon-cli decrypt --password-file mdp_          >VIEUX.QL2|avec espace.ql2|dossier|lettre.qL2
quillon-cli encrypt - --                          >--allow-line-end-change|--force|--help|--password|--password-file|--quiet
quillon-cli encrypt -- --                         >
quillon-cli encrypt note.txt lettre.qL2_          >
quillon-cli --help_                               >
quillon-cli chiffre_                              >
EOF

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
