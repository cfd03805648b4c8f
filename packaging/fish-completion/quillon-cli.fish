# Fish completion of quillon-cli, loaded by fish by the command's name: the
# commands, each command's own options (an option already given, or one it
# excludes, is not offered again), file names, only containers (*.qL2, in
# any case) and folders for decrypt's SOURCE; DESTINATION may be left out.
# Offers what the bash completion offers.

# Succeeds when WHAT may come next on the command line for COMMAND: "source"
# (no operand yet), "destination" (one), "password-file" (the FILE of a
# --password-file just before), or an option's long name.
function __quillon_cli_may --argument-names command what
    set -l words (commandline -opc)
    test (count $words) -ge 2; and test "$words[2]" = $command; or return 1
    set -l operands 0
    set -l ended no
    set -l given
    set -l i 3
    while test $i -le (count $words)
        set -l word $words[$i]
        if test $ended = yes; or test "$word" = -; or not string match -q -- '-*' $word
            set operands (math $operands + 1)
        else if test "$word" = --
            set ended yes
        else if test "$word" = --password-file
            set -a given --password-file
            # Its FILE is the word being completed.
            test $i -eq (count $words); and begin; test $what = password-file; return; end
            set i (math $i + 1)
        else
            set -a given (string replace -r -- '=.*' '' $word)
        end
        set i (math $i + 1)
    end
    switch $what
        case password-file
            return 1
        case source
            test $operands -eq 0
        case destination
            test $operands -eq 1
        case '*'
            test $ended = no; or return 1
            contains -- $what $given; and return 1
            if string match -q -- '--password*' $what; and string match -q -- '--password*' $given
                return 1
            end
            if test $what = --force; and contains -- -f $given
                return 1
            end
            return 0
    end
end

# The containers and folders whose names begin with the word being completed.
function __quillon_cli_containers
    set -l word (commandline -ct | string unescape)
    for path in $word*
        if test -d $path
            printf '%s/\n' $path
        else if string match -qri -- '\.ql2$' $path
            printf '%s\n' $path
        end
    end
end

# The first word: a command, or help or version, which end the line.
function __quillon_cli_first
    test (count (commandline -opc)) -eq 1
end

complete -c quillon-cli -f
complete -c quillon-cli -n __quillon_cli_first -a encrypt -d 'code un texte dans un conteneur Quillon'
complete -c quillon-cli -n __quillon_cli_first -a decrypt -d "rend le texte d'un conteneur Quillon"
complete -c quillon-cli -n __quillon_cli_first -s h -l help -d "affiche l'aide"
complete -c quillon-cli -n __quillon_cli_first -s V -l version -d 'affiche la version'

complete -c quillon-cli -n '__quillon_cli_may encrypt --password' -l password \
    -d 'demande un nouveau mot de passe au terminal'
complete -c quillon-cli -n '__quillon_cli_may encrypt --allow-line-end-change' -l allow-line-end-change \
    -d 'crypte même un texte dont les fins de ligne changeront'
for command in encrypt decrypt
    complete -c quillon-cli -n "__quillon_cli_may $command --password-file" -l password-file -r -F \
        -d 'le mot de passe est la première ligne du fichier'
    complete -c quillon-cli -n "__quillon_cli_may $command password-file" -F
    complete -c quillon-cli -n "__quillon_cli_may $command --quiet" -l quiet -d 'pas de barre de progression'
    complete -c quillon-cli -n "__quillon_cli_may $command --force" -l force \
        -d 'remplace le fichier du nom tiré de SOURCE'
    complete -c quillon-cli -n "__quillon_cli_may $command --help" -l help -d "affiche l'aide"
    complete -c quillon-cli -n "__quillon_cli_may $command destination" -F
end
complete -c quillon-cli -n '__quillon_cli_may encrypt source' -F
complete -c quillon-cli -n '__quillon_cli_may decrypt source' -a '(__quillon_cli_containers)'
