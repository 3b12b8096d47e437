# bash completion for velmoric: its commands, each command's options, and the values of the options that take
# one of a few words or a file.

_velmoric_options() {
  local database="--db --attach --dialect --schema"
  case "$1" in
    demo-db) echo "--employees --transactions --months --seed --schema-only --force --dialect --schema --quiet" ;;
    report)
      echo "$database --params --year --month --employees --activities --activity-types --customer-from"
      echo "--customer-to --order-from --order-to --group --all-together --shading --include-type5"
      echo "--include-without-order -o --output --format --force --client-year --client-number --sql-log"
      echo "--sql-log-adapted --locale --quiet"
      ;;
    client-name) echo "$database" ;;
    project-report) echo "$database --from --to --format --csv --locale" ;;
    sql) echo "$database --csv --write --native --locale" ;;
    hours)
      echo "$database --params --year --month --employees --activities --activity-types --customer-from"
      echo "--customer-to --order-from --order-to --group --all-together --include-type5"
      echo "--include-without-order -o --output --format --force --quiet"
      ;;
  esac
  echo "-h --help"
}

# Names an output may take: never a file SQLite keeps beside a database (NAME-wal, NAME-shm, NAME-journal).
_velmoric_outputs() {
  compopt -o filenames 2>/dev/null
  local name
  COMPREPLY=()
  while IFS= read -r name; do
    case "$name" in *-wal | *-shm | *-journal) ;; *) COMPREPLY+=("$name") ;; esac
  done < <(compgen -f -- "$1")
}

_velmoric() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local prev=""
  [ "$COMP_CWORD" -gt 0 ] && prev="${COMP_WORDS[COMP_CWORD - 1]}"
  local commands="demo-db report client-name project-report sql hours"
  local command="" word
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case " $commands " in *" $word "*) command="$word" && break ;; esac
  done
  case "$prev" in
    --group) mapfile -t COMPREPLY < <(compgen -W "customer order none" -- "$cur") && return ;;
    --dialect) mapfile -t COMPREPLY < <(compgen -W "sqlserver postgresql" -- "$cur") && return ;;
    --format)
      case "$command" in
        hours) mapfile -t COMPREPLY < <(compgen -W "csv csv-excel json jsonl" -- "$cur") && return ;;
        project-report) mapfile -t COMPREPLY < <(compgen -W "table csv csv-excel" -- "$cur") && return ;;
        report) mapfile -t COMPREPLY < <(compgen -W "xlsx pdf" -- "$cur") && return ;;
      esac
      ;;
    --locale) mapfile -t COMPREPLY < <(compgen -W "nb-NO en-US en-GB de-DE" -- "$cur") && return ;;
    --db | --attach)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur") && return
      ;;
    -o | --output | --sql-log | --sql-log-adapted) _velmoric_outputs "$cur" && return ;;
  esac
  if [ -z "$command" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
  elif [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_velmoric_options "$command")" -- "$cur")
  elif [ "$command" = demo-db ]; then
    _velmoric_outputs "$cur"
  fi
}

complete -F _velmoric velmoric
