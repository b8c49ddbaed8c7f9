# shellcheck shell=bash disable=SC2034 # its names are for the scripts that source it
# What the program writes on the worked example (answered Ali, Veli and
# 1985), byte for byte, for the shell scripts that compare it (sourced):
# the wine end-to-end tests and .ci/package.  Each record but the first
# starts with CR LF.  (Kept in variables: a command substitution would drop
# a final line feed.)
crlf=$'\r\n'
banner=(
  "*   *  *   *  *****      ***   *****   ***"
  "*   *  *   *    *       *   *      *  *   *"
  "*   *  *   *    *       *   *     *   *   *"
  "*****  *   *    *        ****    *     ***"
  "*   *  *   *    *           *    *    *   *"
  "*   *  *   *    *           *    *    *   *"
  "*   *   ***     *        ***     *     ***   Quorva Liddep"
)
greeting_line="Merhaba Ali Veli             (yasiniz          19)"
welcome_line="QTX Insaat Fakultesi, Bilgisayar Laboratuarina Hos geldiniz!"
closing_prompt="Programi sonlandirmak icin enter a basiniz."

# The banner, its empty line and the first prompt, whose line stays open.
up_to_first_prompt=${banner[0]}
for banner_line in "${banner[@]:1}"; do up_to_first_prompt+=$crlf$banner_line; done
up_to_first_prompt+="$crlf${crlf}Adiniz:"

# Redirected standard input or output (two console units), answered Ali,
# Veli and 1985: everything up to where the pause waits for its reply.
redirected_up_to_reply="$up_to_first_prompt${crlf}Soyadiniz:${crlf}Dogum yiliniz:$crlf"
redirected_up_to_reply+="$crlf$greeting_line$crlf$welcome_line$crlf$closing_prompt$crlf"

# The whole run with standard input and output redirected, ended by an
# empty reply: the pause's line is ended at exit.
redirected_worked_example=$redirected_up_to_reply$crlf
