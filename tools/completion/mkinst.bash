# Bash completion for mkinst: the commands, each command's options, the
# files each argument names, and behind `mkinst run SCRIPT` (and
# `mkinst storyboard SCRIPT_OR_DISK`) the host options
# of INSTALL. Installed as share/bash-completion/completions/mkinst; works
# with or without the bash-completion package (nothing of it is used).
# The tables below are the only place to extend: tests/e2e/install checks them
# against what `mkinst --help` and `INSTALL --help` list.

# The commands, as `mkinst --help` lists them, and the words of mkinst itself.
_mkinst_commands="compile dump embed list new pack run storyboard unpack verify help --help --version"

# The options of each command's usage line.
declare -gA _mkinst_options=(
  [compile]="-o --quiet -Werror"
  [dump]="-o"
  [embed]="-o --engine"
  [list]=""
  [new]="-o --name --dir --label"
  [pack]="--force"
  [run]="--engine --quiet -Werror"
  [storyboard]="--engine --quiet -Werror -o"
  [unpack]=""
  [verify]=""
)

# What each command's arguments name, in order; a kind ending in "..." also
# stands for every argument after it. Kinds: file, dir, script (*.inst),
# image (*.img), text (a value of its own: nothing is offered); `run` and
# `storyboard` stop at their script, behind which come INSTALL's options.
declare -gA _mkinst_arguments=(
  [compile]="script"
  [dump]="file"
  [embed]="image"
  [list]="file"
  [new]="dir"
  [pack]="file..."
  [run]="script"
  [storyboard]="file"
  [unpack]="file dir"
  [verify]="file..."
)

# Options that take a value, and the kind of it ("COMMAND OPTION" before
# "OPTION", for a command whose option names something else).
declare -gA _mkinst_values=(
  [-o]="file"
  [--engine]="file"
  [new -o]="dir"
  [storyboard -o]="dir"
  [--name]="text"
  [--dir]="text"
  [--label]="text"
)

# INSTALL's host options (`INSTALL --help`), for `mkinst run SCRIPT ...`, and
# the kind of value each one takes ("" for none, "text" for no completion).
declare -gA _mkinst_engine_options=(
  [--drive]="text" [--cwd]="text" [--label]="text" [--free]="text"
  [--dos-version]="text" [--video-mode]="text" [--device]="text"
  [--image]="file" [--keys]="text" [--keys-file]="file" [--headless]=""
  [--max-steps]="text" [--dump]="file" [--trace]="file" [--record]="file"
  [--screens]="dir" [--quit-status]="text" [--answer]="text" [--answers]="file"
  [--result]="file" [--fault]="text" [--dosbox]="text" [--help]="" [--version]=""
)

declare -gA _mkinst_extensions=([script]="inst" [image]="img")

# COMPREPLY := the names of kind $2 that begin with $1.
_mkinst_names() {
  local cur=$1 kind=$2
  [[ $kind != text ]] || return 0
  compopt -o filenames 2>/dev/null
  case $kind in
    dir) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
    script | image)
      mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X "!*.${_mkinst_extensions[$kind]}" -- "$cur") ;;
    *) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
  esac
}

# The kind of value that option $2 of command $1 takes; "" when it takes none.
_mkinst_value_kind() {
  local command=$1 option=$2
  [[ " ${_mkinst_options[$command]} " == *" $option "* ]] || return 0
  echo "${_mkinst_values[$command $option]:-${_mkinst_values[$option]:-}}"
}

_mkinst() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$_mkinst_commands" -- "$cur")
    return
  fi
  local command=${COMP_WORDS[1]}
  [[ -v "_mkinst_options[$command]" ]] || return

  # Count the arguments before the cursor, stepping over option values; in
  # `run` and `storyboard`, everything behind the script is INSTALL's.
  local i word positional=0 engine=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((engine)); then continue; fi
    if [[ -n $(_mkinst_value_kind "$command" "$word") ]]; then
      ((i++))
      continue
    fi
    [[ $word == -* ]] && continue
    ((positional++))
    [[ $command == run || $command == storyboard ]] && engine=1
  done

  if ((engine)); then
    if [[ -v "_mkinst_engine_options[$prev]" && -n ${_mkinst_engine_options[$prev]} ]]; then
      _mkinst_names "$cur" "${_mkinst_engine_options[$prev]}"
    elif [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "${!_mkinst_engine_options[*]}" -- "$cur")
    fi
    return
  fi
  local kind
  kind=$(_mkinst_value_kind "$command" "$prev")
  if [[ -n $kind ]]; then
    _mkinst_names "$cur" "$kind"
    return
  fi
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${_mkinst_options[$command]}" -- "$cur")
    return
  fi
  local -a kinds
  read -ra kinds <<<"${_mkinst_arguments[$command]}"
  ((${#kinds[@]})) || return
  if ((positional < ${#kinds[@]})); then
    kind=${kinds[positional]}
  else
    kind=${kinds[-1]}
    [[ $kind == *... ]] || return
  fi
  _mkinst_names "$cur" "${kind%...}"
}

complete -F _mkinst mkinst
