import { RolePlaceholder } from './RolePlaceholder';

export default function PlotApp() {
  return <RolePlaceholder role="plot" />;
}
