# SPDX-License-Identifier: Apache-2.0
# Bash completion of barscan: its options, the names taken by --symbologies
# (lists with +/- changes), --directions, --format, --addon and --msi-check, and file names.

_barscan() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" i=$((COMP_CWORD - 1))
    # "--format=js" arrives as "--format" "=" "js".
    [[ $cur == "=" ]] && cur=""
    [[ $i -ge 0 && ${COMP_WORDS[i]} == "=" ]] && i=$((i - 1))
    [[ $i -ge 0 ]] && prev=${COMP_WORDS[i]}

    local options="-h --help --version --files-from --include -s --symbologies --directions --line-jump
        --page --skew-tolerance --min-length --max-length --min-occurrence --pref-occurrence --quiet-zone
        --color-threshold --noise-reduction --rect --multiple-read --no-multiple-read --try-harder
        --no-try-harder --despeckle --no-despeckle --check-digit --no-check-digit --code39-start-stop
        --no-code39-start-stop --oversampling --no-oversampling --upce-expand --no-upce-expand --duplicates
        --no-duplicates --full-ascii --no-full-ascii --codabar-as-printed --no-codabar-as-printed --engine-defaults --max-pixels --max-file-bytes --pdf-page-seconds --pdf-dpi --log
        -f --format --raw -j --jobs --summary --no-progress --addon --msi-check"
    local symbologies="code39 code128 code25 code25ni ean8 ean13 upca upce codabar patch code93 databar databar_limited databar_expanded code25_industrial code25_iata code32 telepen code11 msi plessey pharmacode all"
    local directions="left-to-right lr right-to-left rl top-to-bottom tb bottom-to-top bt rows columns all"
    local formats="text json csv raw bytes"
    local addons="ignore read require"

    # Comma-separated lists complete their last item; a symbology change
    # keeps its + or - sign.
    local head="" item=$cur
    if [[ $cur == *,* ]]; then
        head=${cur%,*},
        item=${cur##*,}
    fi
    case $prev in
    -s | --symbologies)
        local sign=""
        if [[ $item == [+-]* ]]; then
            sign=${item:0:1}
            item=${item:1}
        fi
        COMPREPLY=($(compgen -P "$head$sign" -W "$symbologies" -- "$item"))
        return
        ;;
    --directions)
        COMPREPLY=($(compgen -P "$head" -W "$directions" -- "$item"))
        return
        ;;
    -f | --format)
        COMPREPLY=($(compgen -W "$formats" -- "$cur"))
        return
        ;;
    --addon)
        COMPREPLY=($(compgen -W "$addons" -- "$cur"))
        return
        ;;
    --msi-check)
        COMPREPLY=($(compgen -W "any mod10 mod10mod10 mod11 mod11mod10" -- "$cur"))
        return
        ;;
    --files-from | --log)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --include | --line-jump | --page | --skew-tolerance | --min-length | --max-length | --min-occurrence | \
        --pref-occurrence | --quiet-zone | --color-threshold | --noise-reduction | --rect | --max-pixels | --max-file-bytes | --pdf-page-seconds | \
        --pdf-dpi | -j | --jobs)
        COMPREPLY=()
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}

complete -o filenames -o bashdefault -F _barscan barscan
