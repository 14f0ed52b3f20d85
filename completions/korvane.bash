# bash completion for korvane: its options, the values of --mode and --separator, and folders,
# as korvane's option reader takes them: a long option by any beginning that no other option
# shares (but --no-journal, taken in full alone), a value after "=" or as the next word, short
# options together (-tm clean, -mclean), and after "--" nothing but folders.

_korvane_names='mode tags artist separator translit playlist spread albums dry-run reorder recursive undo no-journal verbose quiet help version'

# The long option (its name without the dashes) that NAME stands for: the option of that name,
# else the one option that begins with NAME; nothing for none or several.
_korvane_long() {
    local name=$1 option found=
    for option in $_korvane_names; do
        if [[ $option == "$name" ]]; then
            echo "$option"
            return
        fi
        if [[ -n $name && $option == "$name"* && $option != no-journal ]]; then
            [[ -n $found ]] && return
            found=$option
        fi
    done
    echo "$found"
}

# The values of an option that takes one (mode or separator); nothing for any other.
_korvane_values() {
    case $1 in
        mode) echo 'rename dates clean' ;;
        separator) echo 'minus dot space' ;;
    esac
}

# The option whose value is the word after WORD: a long option without "=", or a group of
# short options whose last letter is -m or -s (an earlier -m or -s takes the rest as its value).
_korvane_waiting() {
    local word=$1 letters at
    case $word in
        --*=*) ;;
        --?*) _korvane_long "${word#--}" ;;
        -?*)
            letters=${word#-}
            for ((at = 0; at < ${#letters}; at++)); do
                case ${letters:at:1} in
                    m | s)
                        ((at == ${#letters} - 1)) && { [[ ${letters:at:1} == m ]] && echo mode || echo separator; }
                        return
                        ;;
                    [taxpnrvqhV]) ;;
                    *) return ;;
                esac
            done
            ;;
    esac
}

# FOLDERs: folders, or files whose folders are meant; folders are what is usually wanted.
_korvane_folders() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$1")
}

_korvane() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local options='--mode --tags --artist --separator --translit --playlist --spread --albums --dry-run --reorder --recursive --undo --no-journal --verbose --quiet --help --version'
    local i option letters at
    COMPREPLY=()

    # After "--" every word is a FOLDER, one that begins with a minus sign too.
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == -- ]]; then
            _korvane_folders "$cur"
            return
        fi
    done

    # A value after "=", which bash makes a word of its own: "--sep=d" is "--sep" "=" "d".
    if [[ $cur == = || ($prev == = && $COMP_CWORD -ge 2) ]]; then
        [[ $cur == = ]] && { option=$prev; cur=; } || option=${COMP_WORDS[COMP_CWORD-2]}
        [[ $option == --?* ]] && option=$(_korvane_long "${option#--}") || option=
        mapfile -t COMPREPLY < <(compgen -W "$(_korvane_values "$option")" -- "$cur")
        return
    fi
    # The same where "=" breaks no word: the value after the option in one word.
    if [[ $cur == --?*=* ]]; then
        option=${cur%%=*}
        mapfile -t COMPREPLY < <(compgen -P "$option=" -W "$(_korvane_values "$(_korvane_long "${option#--}")")" -- "${cur#*=}")
        return
    fi
    # A value attached to -m or -s in a group of short options: -mcl, -tsd.
    if [[ $cur == -[!-]* ]]; then
        letters=${cur#-}
        for ((at = 0; at < ${#letters} - 1; at++)); do
            case ${letters:at:1} in
                m | s)
                    option=$([[ ${letters:at:1} == m ]] && echo mode || echo separator)
                    mapfile -t COMPREPLY < <(compgen -P "-${letters:0:at+1}" -W "$(_korvane_values "$option")" -- "${letters:at+1}")
                    return
                    ;;
                [taxpnrvqhV]) ;;
                *) break ;;
            esac
        done
    fi
    # A value as the next word.
    option=$(_korvane_waiting "$prev")
    if [[ -n $(_korvane_values "$option") ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_korvane_values "$option")" -- "$cur")
        return
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    else
        _korvane_folders "$cur"
    fi
}

complete -F _korvane korvane
