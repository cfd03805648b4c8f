#!/usr/bin/env zsh
# Completes command lines with a zsh completion function, as a user's Tab
# would in an interactive zsh (on a pseudo-terminal, through zpty), and
# prints, for each line read on standard input, the words the completion
# offered for its last word: sorted, joined by '|', a folder's '/' dropped.
#   zsh_complete.zsh COMPLETION-FILE FOLDER < LINES
# Only COMPLETION-FILE's folder is added to $fpath, and the completions run
# in FOLDER. The words are caught as they are given to compadd, so that
# what is drawn on the terminal plays no part.
emulate -L zsh
setopt err_return no_unset
zmodload zsh/zpty

completion=${1:A} folder=${2:A}
work=$(mktemp -d)
trap 'zpty -d quillon 2>/dev/null; rm -rf $work' EXIT
mkdir $work/fpath
cp $completion $work/fpath/${completion:t}

# The shell under test: no start-up file of the machine or the user.
cat >$work/init.zsh <<INIT
fpath=($work/fpath \$fpath)
autoload -Uz compinit && compinit -u -d $work/zcompdump
cd ${(q)folder}
# Every word offered, whichever helper offers it; calls that only ask
# compadd which words would match (-O, -A, -D) add nothing.
compadd() {
  if [[ \${@[1,(i)(-|--)]} != *-(O|A|D)* ]]; then
    local -a quillon_hits
    builtin compadd -A quillon_hits "\$@"
    (( \$#quillon_hits )) && print -rl -- \$quillon_hits >>$work/hits
  fi
  builtin compadd "\$@"
}
quillon-complete-line() {
  BUFFER=\$(<$work/line)
  CURSOR=\$#BUFFER
  : >|$work/hits
  zle complete-word
  BUFFER=
  print done >|$work/done
}
zle -N quillon-complete-line
bindkey '^T' quillon-complete-line
print ready >|$work/done
INIT

wait_done() {
  local i
  for i in {1..500}; do
    [[ -e $work/done ]] && return 0
    zpty -r -t quillon junk 2>/dev/null || sleep 0.02
  done
  print -u2 "zsh_complete.zsh: the shell under test did not answer"
  return 1
}

zpty quillon zsh -f -i
zpty -w quillon "source $work/init.zsh"
wait_done
while IFS= read -r line; do
  rm -f $work/done
  print -rn -- $line >|$work/line
  zpty -w -n quillon $'\x14'
  wait_done
  if [[ -s $work/hits ]]; then
    print -r -- ${(j:|:)${(ou)${(Q)${(f)"$(<$work/hits)"}}%/}}
  else
    print
  fi
done
